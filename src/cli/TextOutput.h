// The command line's text output: names shown safely, aligned columns, progress on a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include <memory>
#include <vector>

#include "catalogue/Progress.h"
#include "cli/Context.h"
#include "platform/PrintableText.h"

namespace marrowgate {

/// Names and lines from outside, as they are shown.
using platform::Printable;

/// How many columns a terminal gives `Text` (UTF-8): a combining mark none, an East Asian wide
/// character two, every other character one; a byte that is not UTF-8 one.
std::size_t DisplayWidth(std::string_view Text);

/// `Text` padded with blanks to `Width` columns, on the right (left-aligned) or on the left.
std::string PaddedTo(std::string_view Text, std::size_t Width, bool AlignLeft = true);

/// Shows how far an operation is on one line of a terminal, redrawn at most ten times a second,
/// and wipes the line when it ends. Only for a terminal: elsewhere nothing is written.
class TTerminalProgress : public TProgress {
  public:
    TTerminalProgress(std::ostream& Terminal, std::string Label);
    ~TTerminalProgress() override;
    TTerminalProgress(const TTerminalProgress&) = delete;
    TTerminalProgress& operator=(const TTerminalProgress&) = delete;

    void Advance(int Done, int Total) override;

  private:
    std::ostream& Terminal_;
    std::string Label_;
    std::chrono::steady_clock::time_point LastDrawn_{};
    std::size_t Drawn_ = 0;  // columns of the line drawn last
};

/// Progress on the terminal, where stderr is one and the user did not ask for quiet; else none.
std::unique_ptr<TProgress> TerminalProgressFor(bool Quiet, TCommandLineContext& Context,
                                               const char* Label);

/// "Heading" and the items of `List` indented under it, escaped; "Heading none" for none.
void PrintListText(std::ostream& Out, const char* Heading, const std::vector<std::string>& List);

}  // namespace marrowgate
