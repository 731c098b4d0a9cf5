/*
 * Drives the re-address dialog. OnWindowCreated builds the timers and the batch, OnInitDialog
 * fills the results table, and Start (from a range or an imported plan) sends candidate addresses
 * to the ping runner, whose verdicts arrive in OnProbeDone. OnProbeDone turns the verdicts into
 * one BatchCamera per camera, either skipped or with its new settings, and starts the batch. The
 * batch reports each camera to SetResult and its end to OnBatchFinished. probing_, ran_ and
 * cancel_requested_ gate each step, and ran_ is never cleared, so a dialog makes at most one
 * probe-and-change pass.
 */
#include "window/readdress_dlg.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <variant>

#include "discovery/heard_addresses.h"
#include "nettools/batch_probe.h"
#include "platform/arp_cache_flush.h"
#include "platform/file_open.h"
#include "platform/host_info.h"
#include "platform/text_codec.h"
#include "protocol/command_datagram.h"
#include "protocol/device_record.h"
#include "protocol/visible_text.h"
#include "site/readdress_plan.h"
#include "window/control_ids.h"
#include "window/readdress_template.h"

namespace ardvix::window {

namespace {
constexpr const char* kIncorrectConfiguration = "Incorrect network configuration";
constexpr const char* kInputPassword = "Input Password ~!";
constexpr const char* kUnsendablePasswordText =
    "The password holds characters that cannot be sent to the device.";

// The result of a camera whose MAC more than one device answers with; empty for one that
// is the only device with its MAC.
std::string CloneResult(const ReaddressCamera& camera) {
  if (camera.also_at.empty()) return {};
  std::vector<std::string> all{camera.address};
  all.insert(all.end(), camera.also_at.begin(), camera.also_at.end());
  return "Refused: one MAC at " + discovery::AddressList(all);
}

void FillField(platform::Window& w, int id, const std::string& dotted) {
  // Text that does not parse leaves the field as it was. A parsed value is split most significant
  // byte first into the four parts.
  if (const auto a = platform::ParseDottedQuad(dotted)) {
    w.SetIpAddress(id, uint8_t(*a >> 24), uint8_t(*a >> 16), uint8_t(*a >> 8), uint8_t(*a));
  }
}
}  // namespace

int CReaddressDlg::DoModal(platform::Window* parent) {
  return RunDialog(*c_.ui, ReaddressTemplate(), parent);
}

// The window timer the batch's deadlines run on.
constexpr int kExchangeTimer = 1;

void CReaddressDlg::OnWindowCreated() {
  // The timers need the window, so they are built here rather than in the constructor. The batch
  // is built on *timers_, so the timers come first. The batch's callbacks reach back into this
  // dialog.
  timers_ = std::make_unique<platform::WindowTimers>(wnd(), *c_.clock, kExchangeTimer);
  batch_ = std::make_unique<site::ReaddressBatch>(
      *c_.udp, *timers_, c_.local_text,
      [this](size_t camera, const std::string& result) { SetResult(camera, result); },
      [this] { OnBatchFinished(); }, c_.timings);
}

// The batch goes before the window it runs its timers on.
void CReaddressDlg::OnDestroy() {
  batch_.reset();
  timers_.reset();
}

void CReaddressDlg::OnInitDialog() {
  platform::Window& w = wnd();
  w.InsertColumn(IDC_RA_RESULTS, kRaMacColumn, "MAC Address", 120);
  w.InsertColumn(IDC_RA_RESULTS, kRaOldColumn, "Old IP Address", 110);
  w.InsertColumn(IDC_RA_RESULTS, kRaNewColumn, "New IP Address", 110);
  w.InsertColumn(IDC_RA_RESULTS, kRaResultColumn, "Result", 150);
  w.SetListFullRowSelect(IDC_RA_RESULTS, true, true);
  // The limit counts the password's CP949 bytes, the form it is sent in, not its UTF-8 characters.
  w.SetTextLengthLimit(IDC_RA_PASSWORD, protocol::kPasswordMaxBytes, platform::Cp949Length);
  for (const ReaddressCamera& camera : c_.cameras) {
    // Each row starts with no new address and no result; Start, the probe, an import or SetResult
    // fill them in.
    site::ReaddressResultRow row{platform::Cp949ToUtf8(camera.mac),
                                 platform::Cp949ToUtf8(camera.address), "", ""};
    // The cell shows the MAC on one line with any control visible.
    w.AppendRow(IDC_RA_RESULTS, {protocol::VisibleText(row.mac), row.old_address, "", ""});
    rows_.push_back(std::move(row));
  }
  // Mask and gateway are prefilled from the first camera. The first address is left for the
  // operator.
  if (!c_.cameras.empty()) {
    const ReaddressCamera& first = c_.cameras.front();
    FillField(w, IDC_RA_MASK, first.netmask);
    FillField(w, IDC_RA_GATEWAY, first.gateway);
  }
  // The bar runs from 0 to the camera count; SetResult advances it by one per reported camera.
  w.SetProgress(IDC_RA_PROGRESS, 0, static_cast<int>(c_.cameras.size()));
  SetStatus(std::to_string(c_.cameras.size()) + " cameras selected.");
  w.SetFocus(IDC_RA_FIRST);
}

void CReaddressDlg::OnControlCommand(int control_id) {
  if (control_id == IDC_RA_IMPORT) {
    ImportPlan();
  } else if (control_id == IDC_RA_START) {
    OnStart();
  } else if (control_id == IDC_RA_SAVE) {
    SaveCsv();
  }
}

void CReaddressDlg::OnCancel() {
  // While probing, the flag makes OnProbeDone cancel the batch before starting it. While the batch
  // runs, the batch is cancelled directly. Either way the dialog stays open.
  if (probing_ || batch_->running()) {
    // The camera being changed finishes; nothing is sent to the others.
    cancel_requested_ = true;
    batch_->Cancel();
    SetStatus("Cancelling after the current camera.....");
    return;
  }
  wnd().EndDialog(platform::kIdCancel);
}

void CReaddressDlg::SetStatus(const std::string& text) { wnd().SetText(IDC_RA_STATUS, text); }

void CReaddressDlg::EnableInputs(bool enable) {
  for (int id :
       {IDC_RA_FIRST, IDC_RA_MASK, IDC_RA_GATEWAY, IDC_RA_PASSWORD, IDC_RA_START, IDC_RA_IMPORT}) {
    // With a plan the range's fields play no part.
    const bool range_field = id == IDC_RA_FIRST || id == IDC_RA_MASK || id == IDC_RA_GATEWAY;
    // After an import, EnableInputs(true) still keeps First, Mask and Gateway disabled; only
    // password, Start and Import come back.
    wnd().EnableControl(id, enable && !(plan_imported_ && range_field));
  }
}

std::optional<std::string> CReaddressDlg::CheckedPassword() {
  platform::Window& w = wnd();
  const std::string typed = w.GetText(IDC_RA_PASSWORD);
  bool needs_password = false;
  // A password is needed only when some camera's web port differs from kInitialStateWebPort. With
  // every camera in that state, an empty field passes and sends an empty password.
  for (const auto& camera : c_.cameras)
    needs_password |= camera.web_port != protocol::kInitialStateWebPort;
  if (typed.empty() && needs_password) {
    w.MessageBox(kInputPassword);
    return std::nullopt;
  }
  const auto password = platform::Utf8ToCp949(typed);
  // A password that cannot be converted to CP949 shows the box and returns nullopt.
  if (!password) w.MessageBox(kUnsendablePasswordText);
  return password;
}

void CReaddressDlg::OnStart() {
  platform::Window& w = wnd();
  // ran_ makes a second Start a no-op after a pass has begun, even once it has finished.
  if (probing_ || batch_->running() || ran_ || c_.cameras.empty()) return;
  if (plan_imported_) {
    if (const auto password = CheckedPassword()) StartFromPlan(*password);
    return;
  }
  const auto first = site::CompleteAddress(w.GetIpAddress(IDC_RA_FIRST));
  const auto mask = site::CompleteAddress(w.GetIpAddress(IDC_RA_MASK));
  const auto gateway = site::CompleteAddress(w.GetIpAddress(IDC_RA_GATEWAY));
  if (!first || !mask || !gateway || !site::IsUsableNetmask(*mask)) {
    w.MessageBox(kIncorrectConfiguration);
    return;
  }
  // The first address is checked against the address rule here; each drafted address is checked
  // again below.
  if (const auto refusal = c_.settings_check(*first, *mask, *gateway)) {
    SetStatus("Not started: " + *refusal + ".");
    w.MessageBox(kIncorrectConfiguration);
    return;
  }
  const auto password = CheckedPassword();
  if (!password) return;

  // A camera address that does not parse counts as 0.
  std::vector<uint32_t> current;
  for (const auto& camera : c_.cameras)
    current.push_back(platform::ParseDottedQuad(camera.address).value_or(0));
  // The draft treats every address as free, so the range is checked before anything is probed. A 0
  // in it is taken as the range running out of the subnet.
  sequence_ = site::AddressSequence(*first, *mask, site::SequenceLengthFor(c_.cameras.size()));
  const std::vector<uint32_t> draft =
      site::PlanAddresses(sequence_, current, [](uint32_t) { return true; });
  for (const uint32_t a : draft) {
    if (a == 0) {
      w.MessageBox("The " + std::to_string(c_.cameras.size()) + " addresses from " +
                   platform::DottedQuad(*first) + " leave the subnet of mask " +
                   platform::DottedQuad(*mask) +
                   " or reach its broadcast address. Nothing was sent.");
      return;
    }
  }
  // One drafted address hitting the gateway or failing the rule refuses the whole batch.
  for (const uint32_t a : draft) {
    if (a == *gateway) {
      w.MessageBox("The " + std::to_string(c_.cameras.size()) + " addresses from " +
                   platform::DottedQuad(*first) + " reach the gateway " +
                   platform::DottedQuad(*gateway) + ". Nothing was sent.");
      return;
    }
    if (const auto refusal = c_.settings_check(a, *mask, *gateway)) {
      w.MessageBox("The addresses from " + platform::DottedQuad(*first) +
                   " cannot be given to the cameras: " + *refusal + ". Nothing was sent.");
      return;
    }
  }
  // The New column shows the draft for now; OnProbeDone overwrites it with the addresses actually
  // handed out. A camera sharing its MAC keeps a blank cell.
  for (size_t i = 0; i < draft.size(); ++i) {
    if (!c_.cameras[i].also_at.empty()) continue;  // refused when the probe is done
    rows_[i].new_address = platform::DottedQuad(draft[i]);
    rows_[i].result = "";
    w.SetCellText(IDC_RA_RESULTS, static_cast<int>(i), kRaNewColumn, rows_[i].new_address);
  }
  // One mask, gateway and password go to every camera of the batch.
  settings_.mask = *mask;
  settings_.gateway = *gateway;
  settings_.password = *password;

  EnableInputs(false);
  probing_ = true;
  ran_ = true;
  // probed_ is kept so OnProbeDone can pair verdict i with address i.
  probed_ = site::AddressesToProbe(sequence_, current);
  SetStatus("Probing " + std::to_string(probed_.size()) + " addresses.....");
  // The ARP cache is flushed before probing, as Ping does.
  c_.shell->Run(platform::kArpFlushCommand);
  // The cameras' segment: where the first of them answered.
  c_.pinger->StartBatchProbe(probed_, w.notification_target(), c_.cameras.front().interface_index,
                             [this](const auto& verdicts) { OnProbeDone(verdicts); });
}

void CReaddressDlg::ImportPlan() {
  platform::Window& w = wnd();
  if (probing_ || batch_->running() || ran_) return;
  const std::string path = w.AskOpenFileName("Import plan", "CSV files (*.csv)");
  if (path.empty()) return;
  std::string text;
  // Reading stops once the text holds more than kMaxPlanBytes; the last append can carry it up to
  // one 4096-byte buffer beyond.
  if (std::FILE* file = platform::OpenFile(path, "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 &&
           text.size() <= site::kMaxPlanBytes)
      text.append(buffer, n);
    std::fclose(file);
  } else {
    w.MessageBox("The plan " + path + " could not be read: " + std::strerror(errno));
    return;
  }
  auto parsed = site::ParseSitePlan(text);
  if (const auto* error = std::get_if<site::PlanError>(&parsed)) {
    w.MessageBox("The plan " + path + " was not taken (line " + std::to_string(error->line) + ": " +
                 error->message + ").");
    return;
  }
  plan_ = std::move(std::get<site::SitePlan>(parsed));
  // With no listed segment, the plan is checked against the selected cameras alone. Their records
  // are rebuilt from the cameras' fields, with the fifth field empty.
  checked_segment_ = c_.segment;
  if (checked_segment_.empty()) {
    for (const ReaddressCamera& camera : c_.cameras) {
      discovery::FoundDevice device;
      device.record = {camera.address, camera.mac,     camera.gateway, camera.netmask, "",
                       camera.id,      camera.web_port};
      device.interface_index = camera.interface_index;
      device.also_at = camera.also_at;
      checked_segment_.push_back(std::move(device));
    }
  }
  check_ = site::CheckPlan(plan_, checked_segment_);
  plan_row_of_.assign(c_.cameras.size(), kNoPlanRow);
  size_t found = 0, refused = 0;
  for (size_t i = 0; i < c_.cameras.size(); ++i) {
    // Cameras are matched to plan rows by normalized MAC. If two rows carry the same MAC, the
    // later one wins, and a MAC that does not normalize gets no row.
    const auto mac = site::NormalizeMac(c_.cameras[i].mac);
    for (size_t r = 0; r < plan_.rows.size(); ++r) {
      if (mac && plan_.rows[r].mac == *mac) plan_row_of_[i] = r;
    }
    const size_t r = plan_row_of_[i];
    found += r != kNoPlanRow;
    // The New column shows "", "dhcp" or the planned address.
    rows_[i].new_address = r == kNoPlanRow      ? ""
                           : plan_.rows[r].dhcp ? "dhcp"
                                                : platform::DottedQuad(plan_.rows[r].address);
    rows_[i].result = PlanRefusal(i);
    // Only cameras that have a row but are refused count as skipped. For example, with 5 cameras,
    // 4 in the plan and 1 already right, the status reads "4 of 5 ... 1 of them will be skipped."
    refused += r != kNoPlanRow && !rows_[i].result.empty();
    w.SetCellText(IDC_RA_RESULTS, static_cast<int>(i), kRaNewColumn, rows_[i].new_address);
    w.SetCellText(IDC_RA_RESULTS, static_cast<int>(i), kRaResultColumn,
                  protocol::VisibleText(rows_[i].result));
  }
  plan_imported_ = true;
  EnableInputs(true);
  SetStatus("Plan imported: " + std::to_string(found) + " of " + std::to_string(c_.cameras.size()) +
            " cameras have a row in it." +
            (refused ? " " + std::to_string(refused) + " of them will be skipped." : ""));
}

// The checks run in this order: no row, then the check's first problem, then already right.
// "Already right" is also non-empty, so that camera is skipped too.
std::string CReaddressDlg::PlanRefusal(size_t camera) const {
  const size_t r = plan_row_of_[camera];
  if (r == kNoPlanRow) return "Not in the plan";
  const site::CheckedRow& checked = check_.rows[r];
  if (!checked.problems.empty()) return "Skipped: " + checked.problems.front();
  if (checked.already_right) return "Already right";
  return {};
}

void CReaddressDlg::StartFromPlan(const std::string& password) {
  settings_.password = password;
  // The planned addresses of this batch's cameras that no listed device holds, probed on
  // each camera's own interface.
  probes_left_.clear();
  // check_.to_probe groups plan rows by interface. Only rows matched to a selected camera are
  // kept, and an interface left with none is not probed at all.
  for (const auto& [interface_index, plan_rows] : check_.to_probe) {
    std::vector<size_t> ours;
    for (const size_t r : plan_rows) {
      if (std::find(plan_row_of_.begin(), plan_row_of_.end(), r) != plan_row_of_.end())
        ours.push_back(r);
    }
    if (!ours.empty()) probes_left_.emplace_back(interface_index, std::move(ours));
  }
  EnableInputs(false);
  probing_ = true;
  ran_ = true;
  c_.shell->Run(platform::kArpFlushCommand);
  // With nothing to probe, OnProbeDone runs at once while probing_ is still true, so it goes
  // straight to the batch.
  if (!ProbeNextSegment()) OnProbeDone({});
}

bool CReaddressDlg::ProbeNextSegment() {
  if (probes_left_.empty()) return false;
  // Each call takes the front interface group; the next is started from OnProbeDone.
  auto [interface_index, plan_rows] = std::move(probes_left_.front());
  probes_left_.erase(probes_left_.begin());
  probing_rows_ = std::move(plan_rows);
  probed_.clear();
  // probed_ runs parallel to probing_rows_, so verdict i belongs to plan row probing_rows_[i].
  for (const size_t r : probing_rows_) probed_.push_back(plan_.rows[r].address);
  SetStatus("Probing " + std::to_string(probed_.size()) + " addresses.....");
  c_.pinger->StartBatchProbe(probed_, wnd().notification_target(), interface_index,
                             [this](const auto& verdicts) { OnProbeDone(verdicts); });
  return true;
}

// Each planned camera gets its row's settings when the check found nothing against it and
// its address was probed free (or is its own); DHCP needs no free address.
std::vector<site::BatchCamera> CReaddressDlg::PlannedCameras() {
  std::vector<site::BatchCamera> cameras;
  for (size_t i = 0; i < c_.cameras.size(); ++i) {
    const auto& camera = c_.cameras[i];
    site::BatchCamera batch_camera{camera.mac, camera.id, camera.address, camera.web_port,
                                   camera.interface_index};
    // PlanRefusal reads check_ as TakeVerdicts has left it, so the probe's findings count here.
    if (std::string refusal = PlanRefusal(i); !refusal.empty()) {
      batch_camera.skipped = std::move(refusal);
    } else {
      const site::PlanRow& row = plan_.rows[plan_row_of_[i]];
      // A DHCP camera gets no address, mask or gateway.
      if (row.dhcp) {
        batch_camera.dhcp = true;
      } else {
        batch_camera.new_address = row.address;
        batch_camera.mask = row.mask;
        batch_camera.gateway = row.gateway;
      }
    }
    cameras.push_back(std::move(batch_camera));
  }
  return cameras;
}

void CReaddressDlg::OnProbeDone(const std::vector<nettools::ProbeVerdict>& verdicts) {
  // A call arriving after the probe is over is ignored.
  if (!probing_) return;
  probing_ = false;
  if (plan_imported_) {
    site::TakeVerdicts(check_, probing_rows_, verdicts);
    probing_rows_.clear();
    // The next interface is probed unless Cancel was pressed. The batch starts only when no group
    // is left.
    probing_ = !cancel_requested_ && ProbeNextSegment();
    if (probing_) return;
    occupied_.clear();
    SetStatus("Changing the cameras.....");
    if (cancel_requested_) batch_->Cancel();
    batch_->Start(PlannedCameras(), settings_);
    return;
  }

  std::vector<uint32_t> free_addresses, in_use;
  bool any_not_probed = false;
  for (size_t i = 0; i < probed_.size(); ++i) {
    // When fewer verdicts than addresses come back, the rest count as not probed.
    const auto v = i < verdicts.size() ? verdicts[i] : nettools::ProbeVerdict::kNotProbed;
    if (v == nettools::ProbeVerdict::kFree) free_addresses.push_back(probed_[i]);
    if (v == nettools::ProbeVerdict::kInUse) in_use.push_back(probed_[i]);
    any_not_probed |= v == nettools::ProbeVerdict::kNotProbed;
  }
  std::vector<uint32_t> current;
  for (const auto& camera : c_.cameras)
    current.push_back(platform::ParseDottedQuad(camera.address).value_or(0));
  // Only an address probed free (or a camera's own) is handed out.
  const std::vector<uint32_t> plan = site::PlanAddresses(sequence_, current, [&](uint32_t a) {
    return std::find(free_addresses.begin(), free_addresses.end(), a) != free_addresses.end();
  });

  std::vector<site::BatchCamera> cameras;
  // This is the interface probed in OnStart, where the first camera answered.
  const int segment = c_.cameras.front().interface_index;
  for (size_t i = 0; i < c_.cameras.size(); ++i) {
    const auto& camera = c_.cameras[i];
    // A camera heard on another interface is on another segment than the one probed.
    const bool same_segment = camera.interface_index == segment;
    // A camera on another segment gets 0, which also clears its New cell.
    const uint32_t address = same_segment ? plan[i] : 0;
    rows_[i].new_address = address ? platform::DottedQuad(address) : "";
    wnd().SetCellText(IDC_RA_RESULTS, static_cast<int>(i), kRaNewColumn, rows_[i].new_address);
    site::BatchCamera batch_camera{camera.mac,      camera.id, camera.address,
                                   camera.web_port, segment,   address};
    // Skip reasons take precedence in this order: shared MAC, other segment, not probed. A zero
    // address with every verdict in gets no reason here and reaches the batch as 0.
    if (const std::string clone = CloneResult(camera); !clone.empty()) {
      batch_camera.new_address = 0;
      batch_camera.skipped = clone;
    } else if (!same_segment) {
      batch_camera.skipped = "Other segment, skipped";
    } else if (address == 0 && any_not_probed) {
      batch_camera.skipped = "Not probed, skipped";
    }
    cameras.push_back(std::move(batch_camera));
  }
  std::string occupied;
  for (const uint32_t a : in_use)
    occupied += (occupied.empty() ? "" : ", ") + platform::DottedQuad(a);
  // occupied_ is kept so OnBatchFinished can repeat it in the final status.
  occupied_ = occupied.empty() ? "" : " In use on the segment, skipped: " + occupied + ".";
  SetStatus("Changing the cameras....." + occupied_);
  if (cancel_requested_) batch_->Cancel();
  batch_->Start(std::move(cameras), settings_);
}

void CReaddressDlg::SetResult(size_t camera, const std::string& result) {
  // An index beyond the table is ignored.
  if (camera >= rows_.size()) return;
  rows_[camera].result = result;
  // Every result other than kResultChanged clears the New cell.
  if (result != site::kResultChanged) {
    // Nothing moved: the camera stays where it was.
    rows_[camera].new_address = "";
    wnd().SetCellText(IDC_RA_RESULTS, static_cast<int>(camera), kRaNewColumn, "");
  }
  // A refusal may quote a device's text: the cell shows it on one line.
  wnd().SetCellText(IDC_RA_RESULTS, static_cast<int>(camera), kRaResultColumn,
                    protocol::VisibleText(result));
  // Each reported camera advances the bar by one, out of the table's row count.
  ++done_;
  wnd().SetProgress(IDC_RA_PROGRESS, static_cast<int>(done_), static_cast<int>(rows_.size()));
}

void CReaddressDlg::OnBatchFinished() {
  size_t changed = 0;
  for (const auto& row : rows_) changed += row.result == site::kResultChanged;
  // Discovery runs again once anything went out: a camera that did not answer may still
  // have moved.
  const bool rediscover = batch_->sent_any() && c_.rediscover;
  SetStatus(std::to_string(changed) + " of " + std::to_string(rows_.size()) + " cameras changed." +
            occupied_ + (rediscover ? " The list is being filled again." : ""));
  wnd().EnableControl(IDC_RA_SAVE, true);
  if (rediscover) c_.rediscover();
}

void CReaddressDlg::SaveCsv() {
  const std::string path =
      wnd().AskSaveFileName("Save results", "readdress.csv", "CSV files (*.csv)");
  if (path.empty()) return;
  // Without a renderer, an empty file is written.
  const std::string error = site::WriteTextFile(path, c_.results_csv ? c_.results_csv(rows_) : "");
  if (!error.empty()) wnd().MessageBox("The results could not be saved to " + path + ": " + error);
}

void CReaddressDlg::OnTimer(int timer_id) {
  // A timer event before OnWindowCreated or after OnDestroy finds no timers and is dropped.
  if (timers_) timers_->OnTimer(timer_id);
}

}  // namespace ardvix::window
