// The command line's text output: names shown safely, aligned columns, progress on a terminal.
#include "cli/TextOutput.h"

#include "platform/Utf8.h"

namespace marrowgate {

namespace {

/// Wide characters of East Asian scripts, which a terminal gives two columns.
bool IsWide(char32_t C) {
    // U+303F is left out of the range around it, since it takes a single column.
    return (C >= 0x1100 && C <= 0x115F) || (C >= 0x2E80 && C <= 0xA4CF && C != 0x303F) ||
           (C >= 0xAC00 && C <= 0xD7A3) || (C >= 0xF900 && C <= 0xFAFF) ||
           (C >= 0xFE30 && C <= 0xFE4F) || (C >= 0xFF00 && C <= 0xFF60) ||
           (C >= 0xFFE0 && C <= 0xFFE6) || (C >= 0x1F300 && C <= 0x1F64F) ||
           (C >= 0x1F900 && C <= 0x1F9FF) || (C >= 0x20000 && C <= 0x3FFFD);
}

/// Marks that combine with the character before them, taking no column of their own.
bool IsCombining(char32_t C) {
    return (C >= 0x0300 && C <= 0x036F) || (C >= 0x1AB0 && C <= 0x1AFF) ||
           (C >= 0x1DC0 && C <= 0x1DFF) || (C >= 0x20D0 && C <= 0x20FF) ||
           (C >= 0xFE20 && C <= 0xFE2F);
}

constexpr auto RedrawEvery = std::chrono::milliseconds(100);

}  // namespace

std::size_t DisplayWidth(std::string_view Text) {
    std::size_t Width = 0;
    for (std::size_t Pos = 0, Length = 0; Pos < Text.size(); Pos += Length) {
        const char32_t C = platform::DecodeUtf8(Text, Pos, Length);
        if (Length == 0) {
            // Moves past the stray byte, which counts as one column.
            Length = 1;
            ++Width;
        } else if (!IsCombining(C)) {
            Width += IsWide(C) ? 2 : 1;
        }
    }
    return Width;
}

std::string PaddedTo(std::string_view Text, std::size_t Width, bool AlignLeft) {
    const std::size_t Shown = DisplayWidth(Text);
    // Both widths are unsigned, so the comparison keeps a text wider than `Width` from wrapping to
    // a huge count; such a text is returned whole, not cut.
    const std::string Blanks(Shown < Width ? Width - Shown : 0, ' ');
    return AlignLeft ? std::string(Text) + Blanks : Blanks + std::string(Text);
}

TTerminalProgress::TTerminalProgress(std::ostream& Terminal, std::string Label)
    : Terminal_(Terminal), Label_(std::move(Label)) {}

TTerminalProgress::~TTerminalProgress() {
    // Nothing is written if Advance was not called, so an operation without progress leaves the
    // terminal as it was.
    if (Drawn_ > 0) Terminal_ << '\r' << std::string(Drawn_, ' ') << '\r' << std::flush;
}

void TTerminalProgress::Advance(int Done, int Total) {
    const auto Now = std::chrono::steady_clock::now();
    // The first call draws at once, and so does one with Done equal to Total, so the final count
    // is not lost to the time limit.
    if (Drawn_ > 0 && Now - LastDrawn_ < RedrawEvery && Done != Total) return;
    LastDrawn_ = Now;
    std::string Line = Label_ + " " + std::to_string(Done);
    if (Total > 0) Line += " of " + std::to_string(Total);
    // The carriage return goes back to the line's start, and the padding covers what a longer line
    // left there: "Scan 3" after "Scan 10 of 12" gets 7 blanks.
    Terminal_ << '\r' << PaddedTo(Line, Drawn_) << std::flush;
    // Keeps the longest length so far, which the destructor needs to wipe the whole line.
    Drawn_ = std::max(Drawn_, Line.size());
}

std::unique_ptr<TProgress> TerminalProgressFor(bool Quiet, TCommandLineContext& Context,
                                               const char* Label) {
    if (!Context.ErrIsTerminal || Quiet) return nullptr;
    return std::make_unique<TTerminalProgress>(Context.Err, Label);
}

void PrintListText(std::ostream& Out, const char* Heading, const std::vector<std::string>& List) {
    Out << Heading << (List.empty() ? " none\n" : "\n");
    for (const std::string& Item : List)
        Out << "  " << Printable(Item) << "\n";
}

}  // namespace marrowgate
