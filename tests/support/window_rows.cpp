// The rows every window backend runs (see window_conformance.h).
#include <algorithm>
#include <string>
#include <string_view>

#include "support/window_conformance.h"

namespace ardvix::testsupport {
namespace {

using platform::Window;
using Log = std::vector<std::string>;

// One character per id, in the order given: '1' for checked and '0' otherwise. For example, only
// the static button checked gives "100".
std::string Checks(const Window& w, std::initializer_list<int> ids) {
  std::string marks;
  for (const int id : ids) marks += w.GetCheck(id) ? '1' : '0';
  return marks;
}

std::string Address(const Window& w) {
  const platform::IpAddressParts p = w.GetIpAddress(id::kAddress);
  return std::to_string(p.part[0]) + "." + std::to_string(p.part[1]) + "." +
         std::to_string(p.part[2]) + "." + std::to_string(p.part[3]) + " filled " +
         std::to_string(p.filled);
}

void FillList(Window& w) {
  w.InsertColumn(id::kList, 0, "IP Address", 90);
  w.InsertColumn(id::kList, 1, "MAC Address", 90);
  w.AppendRow(id::kList, {"10.0.0.2", "00:11:22:33:44:55"});
  w.AppendRow(id::kList, {"10.0.0.3", "00:11:22:33:44:66"});
}

// Two units for every character outside ASCII, as a double-byte code page counts.
size_t DoubleByteUnits(std::string_view utf8) {
  // Each ASCII byte counts 1 and each UTF-8 lead byte counts 2, while continuation bytes count 0.
  // So "가" (three bytes) counts 2, and "12345678가" counts 10.
  size_t n = 0;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    n += b < 0x80 ? 1 : ((b & 0xC0) != 0x80 ? 2 : 0);
  }
  return n;
}

// The limit is 10 double-byte units, and a character that would cross it is dropped whole.
// "123456789가" would need 11, so it keeps "123456789"; "가나다라마바" would need 12, so it keeps five
// syllables.
WindowRow LengthLimitRow(const char* name, std::string typed, std::string kept) {
  return {name,
          [typed](Operator& op, Window& w, RecordingEvents& events) {
            w.SetTextLengthLimit(id::kPassword, 10, DoubleByteUnits);
            // The text is typed first and then set by code, and both must come out as `kept`.
            op.Type(w, id::kPassword, typed);
            Note(events, "typed " + w.GetText(id::kPassword));
            w.SetText(id::kPassword, typed);  // a text set by code is cut to the same limit
            Note(events, "set " + w.GetText(id::kPassword));
          },
          {"typed " + kept, "set " + kept}};
}

// The keys are typed from the first part of an empty field, and `held` is the expected Address()
// line.
WindowRow AddressRow(const char* name, std::string keys, std::string held) {
  return {name,
          [keys](Operator& op, Window& w, RecordingEvents& events) {
            op.TypeAddress(w, id::kAddress, keys);
            Note(events, Address(w));
          },
          {held}};
}

// Sets the read-only log box and notes its line count and whether the text reads back unchanged. A
// CR LF at the end starts one more, empty line, so "one\r\n" counts 2.
WindowRow LinesRow(const char* name, std::string text, int lines) {
  return {name,
          [text](Operator&, Window& w, RecordingEvents& events) {
            w.SetText(id::kLog, text);
            Note(events, "lines " + std::to_string(w.LineCount(id::kLog)));
            Note(events, w.GetText(id::kLog) == text ? "kept as set" : "changed");
          },
          {"lines " + std::to_string(lines), "kept as set"}};
}

using KeyPress = void (*)(Operator&, Window&);

// "still shown" is appended after the key's own events, so every key row also checks that the key
// alone does not end the window.
WindowRow KeyRow(const char* name, KeyPress press, Log log) {
  log.push_back("still shown");
  return {name,
          [press](Operator& op, Window& w, RecordingEvents& events) {
            press(op, w);
            // The owner decides when the window ends.
            Note(events, w.IsControlVisible(id::kExit) ? "still shown" : "gone");
          },
          std::move(log)};
}

// A small dialog with a single default button, kIdOk, used as the modal child of the
// parent-and-child row.
platform::DialogTemplate ChildTemplate() {
  platform::DialogTemplate t;
  t.id = 103;
  t.caption = "Zell Information";
  t.cx = 235;
  t.cy = 55;
  t.font_name = "굴림";
  t.controls = {{platform::kIdOk, platform::ControlKind::kDefPushButton, "확인", 178, 7, 50, 14}};
  return t;
}

}  // namespace

// Each call builds a new table. A row's log is the owner's events with its Notes interleaved, and
// it must match the expected list exactly.
std::vector<WindowRow> WindowRows() {
  std::vector<WindowRow> rows = {
      {"SettingFromCodeFiresNothing",
       [](Operator&, Window& w, RecordingEvents& events) {
         // Focus recording is on, so any focus event that SetFocus at 1033 fired would show up.
         // The expected list has only the Notes, so changes made by code must fire nothing.
         events.record_focus = true;
         w.SetText(id::kFind, "Find again");
         w.SetText(id::kPassword, "secret");
         w.SetCheck(id::kStatic, true);
         w.SetIpAddress(id::kAddress, 10, 0, 0, 5);
         w.AddItem(id::kQuality, "300 Kbps(권장)");
         w.AddItem(id::kQuality, "200 Kbps");
         w.SelectItem(id::kQuality, 1);
         FillList(w);
         w.SetFocus(id::kMac);
         // A timer set and killed at once must produce no "timer 1" line.
         w.SetTimer(1, 100);
         w.KillTimer(1);
         Note(events, w.GetText(id::kPassword));
         Note(events, Checks(w, {id::kStatic, id::kDynamic, id::kThird}));
         Note(events, Address(w));
         Note(events, w.GetText(id::kQuality));
         Note(events, w.CellText(id::kList, 1, 0) + " " + w.CellText(id::kList, 1, 1));
         Note(events, "focus " + std::to_string(w.FocusedControl()));
         // After these calls the field is blank ("filled 0"), the list is empty, and selecting
         // index 5 of two items leaves no selection (-1).
         w.ClearIpAddress(id::kAddress);
         w.DeleteAllRows(id::kList);
         w.SelectItem(id::kQuality, 5);
         Note(events, Address(w));
         Note(events, "rows " + std::to_string(w.RowCount(id::kList)));
         Note(events, "selected " + std::to_string(w.SelectedItem(id::kQuality)));
       },
       {"secret", "100", "10.0.0.5 filled 4", "200 Kbps", "10.0.0.3 00:11:22:33:44:66",
        "focus 1033", "0.0.0.0 filled 0", "rows 0", "selected -1"}},
      WineCannotShow(
          {"CodeSetsOneRadioButtonOnly",
           [](Operator&, Window& w, RecordingEvents& events) {
             w.SetCheck(id::kStatic, true);
             // Setting a check from code touches only that button, so the expected marks are
             // "110".
             w.SetCheck(id::kDynamic, true);  // the static button stays checked
             Note(events, Checks(w, {id::kStatic, id::kDynamic, id::kThird}));
           },
           {"110"}},
          "Wine's BM_SETCHECK on an automatic radio button unchecks the rest of its group "
          "(Windows documents no such effect; CheckRadioButton is its call for that)"),
      {"PushButtonClickIsItsCommand",
       [](Operator& op, Window& w, RecordingEvents&) { op.Click(w, id::kFind); },
       {"command 1000"}},
      {"HiddenAndDisabledButtonsTakeNoClick",
       [](Operator& op, Window& w, RecordingEvents& events) {
         // The hidden and the disabled buttons give no command. "enabled" therefore comes directly
         // before "command 1006", which only the click after enabling produces.
         op.Click(w, id::kHiddenButton);
         op.Click(w, id::kChange);
         Note(events, "enabled");
         w.EnableControl(id::kChange, true);
         op.Click(w, id::kChange);
       },
       {"enabled", "command 1006"}},
      {"RadioClickChecksItsGroupOnlyBeforeTheCommand",
       [](Operator& op, Window& w, RecordingEvents& events) {
         // Code checks static, third and other. Third carries no group flag, so it belongs to the
         // first group, and code leaves the static button checked as well.
         w.SetCheck(id::kStatic, true);
         w.SetCheck(id::kThird, true);
         w.SetCheck(id::kOtherGroup, true);
         // The marks are taken inside the command handler, so the checks must already be updated
         // when the command is delivered.
         events.on_command = [&](int) {
           Note(events, Checks(w, {id::kStatic, id::kDynamic, id::kThird, id::kOtherGroup,
                                   id::kOtherSecond}));
         };
         // Clicking dynamic leaves its group (static, dynamic, third) as 010 and the other group
         // untouched: 01010. Clicking other-second then gives 01001.
         op.Click(w, id::kDynamic);
         op.Click(w, id::kDynamic);  // already checked: stays checked
         op.Click(w, id::kOtherSecond);
       },
       {"command 1051", "01010", "command 1051", "01010", "command 1061", "01001"}},
      {"DropDownDownArrowChoosesTheNextItem",
       [](Operator& op, Window& w, RecordingEvents& events) {
         w.AddItem(id::kQuality, "300 Kbps(권장)");
         w.AddItem(id::kQuality, "200 Kbps");
         // Selecting from code fires nothing. Only the Down arrow's "select 1048 1" appears,
         // followed by the new text.
         w.SelectItem(id::kQuality, 0);
         op.ChooseNextItem(w, id::kQuality);
         Note(events, w.GetText(id::kQuality));
       },
       {"select 1048 1", "200 Kbps"}},
      {"DropDownStartsWithNothingSelected",
       [](Operator&, Window& w, RecordingEvents& events) {
         w.AddItem(id::kQuality, "고화질");
         w.AddItem(id::kQuality, "고속화면");
         // A freshly filled drop-down has no selection (-1), and selecting index 9 of two items
         // clears it again.
         Note(events, std::to_string(w.SelectedItem(id::kQuality)));
         w.SelectItem(id::kQuality, 1);
         Note(events, std::to_string(w.SelectedItem(id::kQuality)) + " " + w.GetText(id::kQuality));
         w.SelectItem(id::kQuality, 9);
         Note(events, std::to_string(w.SelectedItem(id::kQuality)));
       },
       {"-1", "1 고속화면", "-1"}},
      {"ListClickAndDoubleClickOnARow",
       [](Operator& op, Window& w, RecordingEvents&) {
         FillList(w);
         // A single click gives "click 1005" alone; only the double click reports the row.
         op.ClickThenDoubleClick(w, id::kList, 1);
       },
       {"click 1005", "double 1005 row 1"}},
      {"ListClickAndDoubleClickOnTheEmptyArea",
       [](Operator& op, Window& w, RecordingEvents&) {
         FillList(w);
         // Row -1 is the list's empty area, and the double-click event passes it through as -1.
         op.ClickThenDoubleClick(w, id::kList, -1);
       },
       {"click 1005", "double 1005 row -1"}},
      {"ListRefilledAfterDeletingTakesClicks",
       [](Operator& op, Window& w, RecordingEvents&) {
         FillList(w);
         // After all rows are deleted and the list is refilled, row 0 must still take clicks.
         w.DeleteAllRows(id::kList);
         FillList(w);
         op.ClickThenDoubleClick(w, id::kList, 0);
       },
       {"click 1005", "double 1005 row 0"}},
      {"ListHoldsCellsAsGiven",
       [](Operator&, Window& w, RecordingEvents& events) {
         w.InsertColumn(id::kList, 0, "IP Address", 90);
         w.InsertColumn(id::kList, 1, " Gateway", 90);
         // AppendRow returns the new row's index, 0 and then 1.
         Note(events, std::to_string(w.AppendRow(id::kList, {"10.0.0.2", "10.0.0.1"})));
         Note(events, std::to_string(w.AppendRow(id::kList, {"관리자"})));  // fewer cells
         Note(events, std::to_string(w.RowCount(id::kList)));
         Note(events, w.CellText(id::kList, 0, 1) + "|" + w.CellText(id::kList, 1, 0) + "|" +
                          w.CellText(id::kList, 1, 1) + "|" + w.CellText(id::kList, 5, 0));
         w.DeleteAllRows(id::kList);
         Note(events, std::to_string(w.RowCount(id::kList)));
       },
       {"0", "1", "2", "10.0.0.1|관리자||", "0"}},
      {"TypingStopsAtTheTextLimit",
       [](Operator& op, Window& w, RecordingEvents& events) {
         // Typing 11 characters stops at 10, and 13 characters set by code are cut to 10 as well.
         w.SetTextLimit(id::kPassword, 10);
         op.Type(w, id::kPassword, "abcdefghijk");
         Note(events, w.GetText(id::kPassword));
         // A single-line edit holds no more than its limit, whoever sets the text.
         w.SetText(id::kPassword, "0123456789ABC");
         Note(events, w.GetText(id::kPassword));
         // The upper-case box also capitalises text set by code ("ABCDEF"). Lowering the limit to
         // 3 afterwards cuts the text already there to "ABC".
         w.SetText(id::kMac, "abcdef");
         Note(events, w.GetText(id::kMac));
         w.SetTextLimit(id::kMac, 3);
         Note(events, w.GetText(id::kMac));
       },
       {"abcdefghij", "0123456789", "ABCDEF", "ABC"}},
      LengthLimitRow("LengthLimitKorean", "가나다라마바", "가나다라마"),
      LengthLimitRow("LengthLimitMixed", "12345678가a", "12345678가"),
      LengthLimitRow("LengthLimitSyllableWouldPassIt", "123456789가", "123456789"),
      LengthLimitRow("LengthLimitAscii", "abcdefghijk", "abcdefghij"),
      {"UpperCaseBoxCapitalisesTypedLetters",
       [](Operator& op, Window& w, RecordingEvents& events) {
         // Only the Latin letters change case; the digits, dashes and the Hangul syllable stay as
         // typed.
         op.Type(w, id::kMac, "0a-bc-9f가");
         Note(events, w.GetText(id::kMac));
       },
       {"0A-BC-9F가"}},
      {"ReadOnlyBoxTakesNoTyping",
       [](Operator& op, Window& w, RecordingEvents& events) {
         // The log box is hidden at first, so it is shown before the typing. Being read-only, it
         // must stay empty, which shows as "[]".
         w.ShowControl(id::kLog, true);
         op.Type(w, id::kLog, "x");
         Note(events, "[" + w.GetText(id::kLog) + "]");
       },
       {"[]"}},
      {"BytesThatAreNotUtf8ShowAsReplacementCharacters",
       [](Operator&, Window& w, RecordingEvents& events) {
         // These bytes are not valid UTF-8. Each bad byte shows as one U+FFFD, in the edit and in
         // the list cell alike, while the real "id가" row is kept as given.
         const std::string cp949 = "id\xB0\xA1";  // "id가" in CP949
         w.SetText(id::kPassword, cp949);
         w.InsertColumn(id::kList, 0, "ID", 90);
         w.AppendRow(id::kList, {cp949});
         w.AppendRow(id::kList, {"id가"});
         Note(events, w.GetText(id::kPassword));
         Note(events, w.CellText(id::kList, 0, 0));
         Note(events, w.CellText(id::kList, 1, 0));
       },
       {"id\xEF\xBF\xBD\xEF\xBF\xBD", "id\xEF\xBF\xBD\xEF\xBF\xBD", "id가"}},
      LinesRow("LinesOfEmptyText", "", 1),
      LinesRow("LinesOfOneLine", "one", 1),
      LinesRow("LinesOfTwoLines", "one\r\ntwo", 2),
      LinesRow("LinesEndingWithCrLf", "one\r\n", 2),
      LinesRow("LinesOfTwoLinesAndCrLf", "one\r\ntwo\r\n", 3),
      WineCannotShow(LinesRow("LinesOfBareLineFeed", "one\ntwo", 1),
                     "Wine's edit control starts a line at a bare line feed; Windows' starts "
                     "one only at CR LF unless told otherwise (ES_EX_ALLOWEOL_LF)"),
      LinesRow("LinesOfTwoCrLfs", "\r\n\r\n", 3),
      AddressRow("AddressFull", "192.168.1.20", "192.168.1.20 filled 4"),
      AddressRow("AddressRightArrowLeavesAPartBlank", "10.0.>5", "10.0.0.5 filled 3"),
      AddressRow("AddressThirdDigitMovesOn", "1921", "192.1.0.0 filled 2"),
      AddressRow("AddressOver255Becomes255", "300", "255.0.0.0 filled 1"),
      AddressRow("AddressBlank", "", "0.0.0.0 filled 0"),
      AddressRow("AddressOnlyTheFirstPart", "7", "7.0.0.0 filled 1"),
      AddressRow("AddressDotOnABlankPartStays", "10.0..5", "10.0.5.0 filled 3"),
      AddressRow("AddressFourDigitsMoveOnAfterThree", "1000.0.0.1", "100.0.0.1 filled 4"),
      WineCannotShow(AddressRow("AddressOver255ThenDots", "300.1.1.1", "255.1.1.1 filled 4"),
                     "Wine's IP address control, having put 255 in place of 300, keeps the focus "
                     "in that part and takes neither the dot nor the digits after it"),
      AddressRow("AddressLettersAreRefused", "10.a.0.1", "10.0.1.0 filled 3"),
      AddressRow("AddressFifthPartJoinsTheFourth", "1.2.3.4.5", "1.2.3.45 filled 4"),
      {"AddressSetAndClearFromCode",
       [](Operator&, Window& w, RecordingEvents& events) {
         // An address set to all zeros counts four filled parts, unlike the cleared field that
         // follows.
         w.SetIpAddress(id::kAddress, 0, 0, 0, 0);
         Note(events, Address(w));
         w.ClearIpAddress(id::kAddress);
         Note(events, Address(w));
       },
       {"0.0.0.0 filled 4", "0.0.0.0 filled 0"}},
      KeyRow("EnterInAnEditPressesTheDefaultButton",
             [](Operator& op, Window& w) { op.PressEnter(w, id::kPassword); }, {"command 1000"}),
      KeyRow("EnterOnAFocusedButtonPressesThatButton",
             [](Operator& op, Window& w) { op.PressEnter(w, id::kExit); }, {"command 1"}),
      KeyRow("EscapeCancels", [](Operator& op, Window& w) { op.PressEscape(w); }, {"command 2"}),
      KeyRow("CloseBoxCancels", [](Operator& op, Window& w) { op.CloseBox(w); }, {"command 2"}),
      {"EnterGivesOkWithoutADefaultButtonAndNothingWhenOkIsDisabled",
       [](Operator& op, Window&, RecordingEvents& events) {
         // Works on a second window built from a copy of the template in which controls[1], the
         // Find button, is a plain button, so no default button exists. The row's own window is
         // not used.
         platform::DialogTemplate tmpl = SampleTemplate();
         tmpl.controls[1].kind = platform::ControlKind::kPushButton;  // no default button
         auto plain = op.Show(tmpl, events);
         // Without a default button, Enter gives command 1, the id that kExit also has. Disabling
         // that control makes the second Enter give nothing, so only one command is expected.
         op.PressEnter(*plain, id::kPassword);
         plain->EnableControl(id::kExit, false);
         op.PressEnter(*plain, id::kPassword);
       },
       {"command 1"}},
      {"DisabledDefaultButtonMakesEnterDoNothing",
       [](Operator& op, Window& w, RecordingEvents&) {
         // With the default button disabled, Enter must produce no event at all, hence the empty
         // expected log.
         w.EnableControl(id::kFind, false);
         op.PressEnter(w, id::kPassword);
       },
       {}},
      {"FocusMovesByTheOperatorAreReportedWithThePreviousControl",
       [](Operator& op, Window& w, RecordingEvents& events) {
         // This first move happens before focus recording is turned on, so it leaves no line. The
         // later moves log "focus new from previous".
         op.ClickInto(w, id::kPassword);
         events.record_focus = true;
         op.ClickInto(w, id::kMac);
         op.ClickInto(w, id::kAddress, 2);
         op.ClickInto(w, id::kAddress, 3);  // within the field: no move
         Note(events, "focus " + std::to_string(w.FocusedControl()));
       },
       {"focus 1033 from 1027", "focus 1017 from 1033", "focus 1017"}},
      {"TimersTickWithTheirIdsStopAndRestart",
       [](Operator& op, Window& w, RecordingEvents& events) {
         // Counts log lines exactly equal to `line`, so each tick of a timer id appears as its own
         // "timer <id>" line.
         const auto ticks = [&](const char* line) {
           return std::count(events.log.begin(), events.log.end(), line);
         };
         w.SetTimer(1, 30);
         w.SetTimer(4097, 20);
         const bool both =
             op.WaitUntil([&] { return ticks("timer 1") >= 2 && ticks("timer 4097") >= 2; }, 3000);
         w.KillTimer(1);
         w.KillTimer(4097);
         events.log.clear();
         Note(events, both ? "both ticked" : "not both ticked");
         // After both timers are killed, any tick arriving within these 120 ms would appear before
         // "restarted" and break the row.
         op.Wait(120);
         // Setting a running timer again starts its period from zero.
         w.SetTimer(7, 600);
         op.Wait(300);
         w.SetTimer(7, 600);
         op.Wait(400);  // 700 ms after the first start; the restarted period ends at 900
         Note(events, "restarted");
         // Waits for the restarted timer's first tick, which must come after the "restarted" note.
         op.WaitUntil([&] { return ticks("timer 7") >= 1; }, 3000);
         w.KillTimer(7);
       },
       {"both ticked", "restarted", "timer 7"}},
      {"FirstFocusableControlTakesTheFocus",
       [](Operator& op, Window& w, RecordingEvents& events) {
         // This row runs modally (the trailing true), so its window is built but not shown first.
         // The focus goes to the first control in the template, Exit with id 1, and EndDialog(0)
         // leads to destroy and a result of 0.
         const int result = op.RunModal(w, [&] {
           Note(events, "focus " + std::to_string(w.FocusedControl()));
           w.EndDialog(0);
         });
         Note(events, "ended " + std::to_string(result));
       },
       {"init", "focus 1", "destroy", "ended 0"},
       true},
      {"InitialisationMayChooseTheFocus",
       [](Operator& op, Window& w, RecordingEvents& events) {
         // Setting the focus during init overrides the default first control, so 1027 is expected
         // instead of 1.
         events.on_init = [&] { w.SetFocus(id::kPassword); };
         op.RunModal(w, [&] {
           Note(events, "focus " + std::to_string(w.FocusedControl()));
           w.EndDialog(0);
         });
       },
       {"init", "focus 1027", "destroy"},
       true},
      {"ModalRunInitialisesRunsUntilEndDialogThenDestroys",
       [](Operator& op, Window& w, RecordingEvents& events) {
         // The text set in init is already there when while_running reads it. The click's command
         // 1000 then ends the dialog with 7, which is followed by destroy and becomes RunModal's
         // result.
         events.on_init = [&] { w.SetText(id::kPassword, "set in init"); };
         events.on_command = [&](int id) {
           if (id == id::kFind) w.EndDialog(7);
         };
         const int result = op.RunModal(w, [&] {
           Note(events, w.GetText(id::kPassword));
           op.Click(w, id::kFind);
         });
         Note(events, "ended " + std::to_string(result));
       },
       {"init", "set in init", "command 1000", "destroy", "ended 7"},
       true},
      {"ParentKeepsItsTimersButTakesNoInputWhileAChildRuns",
       [](Operator& op, Window& parent, RecordingEvents& events) {
         RecordingEvents child_events;
         // The child is created with the sample window as its parent. Its command handler ends it
         // with the command's id, so Escape's command 2 becomes the result.
         auto child = op.backend().CreateDialogWindow(ChildTemplate(), child_events, &parent);
         child_events.on_command = [&](int id) { child->EndDialog(id); };
         parent.SetTimer(4097, 20);
         int ticks_under_child = 0;
         // While the child runs, a click on the parent must give no command 1000, yet the parent's
         // 20 ms timer must tick at least three times in 200 ms.
         const int result = op.RunModal(*child, [&] {
           events.log.clear();
           op.Click(parent, id::kFind);
           op.Wait(200);
           ticks_under_child =
               static_cast<int>(std::count(events.log.begin(), events.log.end(), "timer 4097"));
           const bool clicked =
               std::find(events.log.begin(), events.log.end(), "command 1000") != events.log.end();
           // The log is cleared again so that only the click note stays from the child's run.
           events.log.clear();
           Note(events, clicked ? "parent took a click" : "parent took no click");
           op.PressEscape(*child);
         });
         parent.KillTimer(4097);
         // The parent's timer lines are removed after the run, because their count depends on
         // timing. The child's own log is appended afterwards with a "child " prefix.
         std::erase(events.log, "timer 4097");
         Note(events, ticks_under_child >= 3 ? "parent ticked" : "parent stood still");
         Note(events, "child ended " + std::to_string(result));
         for (const auto& line : child_events.log) Note(events, "child " + line);
       },
       {"parent took no click", "parent ticked", "child ended 2", "child init", "child command 2",
        "child destroy"}},
  };
  return rows;
}

}  // namespace ardvix::testsupport
