// Small Qt helpers the window shares: text both ways, batches of changes, guarded handlers.
#pragma once

#include <QString>
#include <QWidget>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "forms/UtilsWin.h"

namespace marrowgate {

/// Text of the core (the system's 8-bit code page) as Qt text, and back.
inline QString ToQString(std::string_view Text) {
    return QString::fromLocal8Bit(Text.data(), static_cast<qsizetype>(Text.size()));
}
inline std::string FromQString(const QString& Text) {
    return Text.toLocal8Bit().toStdString();
}

/// Turns a widget's repainting off for a batch of changes, and on again however the batch ends.
class TUpdatesSuspended {
  public:
    explicit TUpdatesSuspended(QWidget& Widget) : Widget_(Widget) {
        Widget_.setUpdatesEnabled(false);
    }
    ~TUpdatesSuspended() { Widget_.setUpdatesEnabled(true); }
    TUpdatesSuspended(const TUpdatesSuspended&) = delete;
    TUpdatesSuspended& operator=(const TUpdatesSuspended&) = delete;

  private:
    QWidget& Widget_;
};

/// Calls `Run` with the signal's arguments, or with none when it takes none.
template <typename Handler, typename... Arguments>
void CallWithWhatItTakes(const Handler& Run, Arguments&&... Given) {
    if constexpr (std::is_invocable_v<const Handler&, Arguments...>) {
        Run(std::forward<Arguments>(Given)...);
    } else {
        Run();
    }
}

/// Wraps an event handler for Qt. Qt lets no exception cross its event loop, so this is the one
/// place where an error that escapes a handler reaches the user: the standard error display.
/// The handler takes all of the signal's arguments or none.
template <typename Handler>
auto Guarded(Handler Run) {
    return [Run = std::move(Run)](auto&&... Arguments) {
        try {
            CallWithWhatItTakes(Run, std::forward<decltype(Arguments)>(Arguments)...);
        } catch (const std::exception& Error) {
            ShowErrorMessage(ToQString(Error.what()));
        }
    };
}

}  // namespace marrowgate
