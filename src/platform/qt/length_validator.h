// Refuses an edit's text whose length, as a given function counts it, is above a limit: a
// QLineEdit's own limit counts UTF-16 units, which is not what a device's field counts.
#pragma once

#include <QValidator>

#include "platform/window.h"

namespace ardvix::platform::qt {

class LengthValidator : public QValidator {
 public:
  LengthValidator(int max, Window::TextLength length, QObject* parent)
      : QValidator(parent), max_(max), length_(std::move(length)) {}

  State validate(QString& input, int& position) const override;

  // The longest leading part of text (whole characters) that is within the limit.
  QString Cut(const QString& text) const;

 private:
  bool Fits(const QString& text) const;

  int max_;
  Window::TextLength length_;
};

}  // namespace ardvix::platform::qt
