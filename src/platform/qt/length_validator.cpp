/*
 * Limits editable text by a length measure of its UTF-8 bytes. Fits and Cut both convert the text
 * to UTF-8 and use the same `length_` function against `max_`, so a cut text always passes
 * validate.
 */
#include "platform/qt/length_validator.h"

#include "platform/text_limit.h"

namespace ardvix::platform::qt {

bool LengthValidator::Fits(const QString& text) const {
  const QByteArray utf8 = text.toUtf8();
  return length_(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()))) <=
         static_cast<size_t>(max_);
}

// Invalid, rather than Intermediate, makes Qt refuse the edit that would exceed the limit.
QValidator::State LengthValidator::validate(QString& input, int& /*position*/) const {
  return Fits(input) ? Acceptable : Invalid;
}

QString LengthValidator::Cut(const QString& text) const {
  const QByteArray utf8 = text.toUtf8();
  return QString::fromStdString(
      platform::CutToLength(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())),
                            static_cast<size_t>(max_), length_));
}

}  // namespace ardvix::platform::qt
