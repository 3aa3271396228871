// TiLP's particulars: its name and folders, its settings file, its command line, and the error
// boxes it writes.
#include <vector>

#include "link/LinkProgram.h"
#include "platform/AsciiText.h"
#include "platform/DocumentText.h"
#include "platform/ProgramPlaces.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

namespace {

constexpr const char* ProgramName = "tilp";
/// A line of its output longer than this is cut (its error texts are shorter).
constexpr std::size_t LongestLine = 1000;
/// The lines of its first error message kept at most.
constexpr std::size_t ErrorLines = 6;

std::string Trimmed(std::string_view Text) {
    const std::size_t First = Text.find_first_not_of(" \t\r");
    if (First == std::string_view::npos) return {};
    const std::size_t Last = Text.find_last_not_of(" \t\r");
    return std::string(Text.substr(First, Last - First + 1));
}

std::vector<std::string_view> Lines(std::string_view Text) {
    std::vector<std::string_view> Parts;
    std::size_t Start = 0;
    for (std::size_t End; (End = Text.find('\n', Start)) != std::string_view::npos; Start = End + 1)
        Parts.push_back(Text.substr(Start, End - Start));
    Parts.push_back(Text.substr(Start));
    return Parts;
}

/// `Line` cut to at most `Size` bytes, never inside a UTF-8 character, and then marked as cut.
std::string CutAt(std::string_view Line, std::size_t Size) {
    if (Line.size() <= Size) return std::string(Line);
    while (Size > 0 && (static_cast<unsigned char>(Line[Size]) & 0xC0) == 0x80)
        --Size;
    return std::string(Line.substr(0, Size)) + "...";
}

bool Blank(std::string_view Line) {
    return Line.find_first_not_of(" \t") == std::string_view::npos;
}

/// TiLP's output: its message boxes come as "[Error] [Msg: ...", more lines, then "]", or on
/// one line; without a box, its last lines tell what happened.
class TTiLPOutputReader : public TLinkOutputReader {
  public:
    explicit TTiLPOutputReader(std::size_t Count) : Count_(Count) {}

    void Take(std::string_view Piece) override {
        for (std::size_t End; !Piece.empty(); Piece.remove_prefix(End + 1)) {
            End = Piece.find('\n');
            const std::string_view Part = Piece.substr(0, End);
            // A line without end is kept to what is shown of it.
            if (Partial_.size() < 4 * LongestLine)
                Partial_.append(Part.substr(0, 4 * LongestLine - Partial_.size()));
            if (End == std::string_view::npos) return;
            TakeLine(Partial_);
            Partial_.clear();
        }
    }

    bool ReportedError() const override { return Reported_; }

    TSendCause Cause() const override {
        // Its cable library's messages, which name the cause.
        static const std::pair<const char*, TSendCause> Causes[] = {
            {"timeout occurred", scNoAnswer},
            {"operation not permitted", scNoPermission},
            {"permission denied", scNoPermission},
            {"r/w permissions", scNoPermission},
            {"unable to use usb pseudo file system", scNoPermission},
            {"failed to open the usb device", scNoCable},
            {"no such device", scNoCable},
            {"cable not found", scNoCable},
            {"no cable", scNoCable},
        };
        for (const std::string& Line : CauseLines()) {
            const std::string Lower = platform::AsciiLower(Line);
            for (const auto& [Said, Cause] : Causes) {
                if (Lower.find(Said) != std::string::npos) return Cause;
            }
        }
        return scUnknown;
    }

    std::string ErrorMessage() const override {
        if (Error_.empty()) return {};
        std::string Message = Error_.front();
        if (Message.starts_with("Msg:")) Message = Trimmed(std::string_view(Message).substr(4));
        return Message;
    }

    std::vector<std::string> CauseLines() const override {
        TTiLPOutputReader Whole = *this;
        if (!Whole.Partial_.empty()) Whole.TakeLine(Whole.Partial_);
        return Whole.Error_.empty() ? Whole.Last_ : Whole.Error_;
    }

  private:
    void TakeLine(std::string_view Raw) {
        if (!Raw.empty() && Raw.back() == '\r') Raw.remove_suffix(1);
        std::string Line = CutAt(platform::DocumentText(Raw), LongestLine);
        if (Blank(Line)) return;
        // Its file library's and its calculator library's errors; the cable library's
        // complaints about a cable already let go of come after every run, sent or not.
        for (const char* Said : {"[Error]", "tifiles-CRITICAL", "tifiles-ERROR", "ticalcs-ERROR",
                                 "ticalcs-CRITICAL"}) {
            if (Line.find(Said) != std::string::npos) Reported_ = true;
        }
        if (!ErrorDone_) TakeErrorBoxLine(Line);
        Last_.push_back(std::move(Line));
        if (Last_.size() > Count_) Last_.erase(Last_.begin());
    }

    void TakeErrorBoxLine(std::string Line) {
        if (InError_) {
            const bool Last =
                Line.starts_with("]") || Line.find("press ENTER") != std::string::npos;
            if (Line.ends_with("]")) Line.pop_back();
            if (!Blank(Line) && Line.find("press ENTER") == std::string::npos &&
                Error_.size() < ErrorLines)
                Error_.push_back(Line);
            InError_ = !Last;
            ErrorDone_ = Last;
        } else if (const std::size_t At = Line.find("[Error]"); At != std::string::npos) {
            std::string Rest = Line.substr(At + 7);
            const std::size_t First = Rest.find_first_not_of(" [");
            Rest = First == std::string::npos ? std::string() : Rest.substr(First);
            if (Rest.ends_with("]")) {
                Rest.pop_back();
                ErrorDone_ = true;
            } else {
                InError_ = true;
            }
            if (!Blank(Rest)) Error_.push_back(Rest);
        }
    }

    std::size_t Count_;
    std::string Partial_;
    std::vector<std::string> Last_;
    std::vector<std::string> Error_;
    bool InError_ = false;
    bool ErrorDone_ = false;
    bool Reported_ = false;
};

class TTiLP : public TLinkTool {
  public:
    std::string FileName() const override { return platform::ProgramFileName(ProgramName); }

    TLinkPlaces PlacesOfThisMachine() const override {
        TLinkPlaces Places;
        Places.SearchFolders = platform::SearchPathFolders();
        for (const std::string& Programs : platform::ProgramFolders()) {
            for (const char* Folder : {"TiLP2", "TiLP2\\bin", "TiLP-2", "TiLP-2\\bin"})
                Places.InstallFolders.push_back(AddBackslash(Programs) + Folder);
        }
        Places.SettingsFile = platform::UserSettingsFile(ProgramName).value_or("");
        return Places;
    }

    /// A key file whose group "DEVICE" has calc_model, cable_model and cable_port; a calculator
    /// other than a 68k model (ModelTable) leaves the TI-89.
    std::optional<TLinkChoice> ParseSettings(std::string_view Text) const override {
        std::optional<std::string> Cable;
        std::optional<int> Port;
        TLinkChoice Choice;
        bool InDevice = false;
        for (const std::string_view Raw : Lines(Text)) {
            const std::string Line = Trimmed(Raw);
            if (Line.empty() || Line[0] == '#' || Line[0] == ';') continue;
            if (Line[0] == '[') {
                InDevice = Line == "[DEVICE]";
                continue;
            }
            const std::size_t Equals = Line.find('=');
            if (!InDevice || Equals == std::string::npos) continue;
            const std::string Key = Trimmed(std::string_view(Line).substr(0, Equals));
            const std::string Value = Trimmed(std::string_view(Line).substr(Equals + 1));
            if (Key == "cable_model") Cable = KnownCable(Value);
            if (Key == "cable_port") Port = PortNumber(Value);
            if (Key == "calc_model")
                Choice.Calculator = ModelNamed(Value).value_or(Choice.Calculator);
        }
        if (!Cable || !Port) return std::nullopt;
        Choice.Cable = *Cable;
        Choice.Port = *Port;
        return Choice;
    }

    std::vector<std::string> SendArguments(const TLinkChoice& Choice,
                                           const std::vector<std::string>& Paths,
                                           std::chrono::milliseconds Timeout) const override {
        // Our names of cables and calculators are TiLP's own; its time-out is in tenths of a
        // second.
        std::vector<std::string> Arguments = {"--no-gui",
                                              "--silent",
                                              "--calc=" + std::string(ModelName(Choice.Calculator)),
                                              "--cable=" + Choice.Cable,
                                              "--port=" + std::to_string(Choice.Port),
                                              "--timeout=" + std::to_string(Timeout.count() / 100)};
        // Full paths: none begins with "-", so none is taken for an option.
        Arguments.insert(Arguments.end(), Paths.begin(), Paths.end());
        return Arguments;
    }

    std::unique_ptr<TLinkOutputReader> OutputReader(std::size_t LastLines) const override {
        return std::make_unique<TTiLPOutputReader>(LastLines);
    }
};

}  // namespace

const TLinkTool& TiLP() {
    static const TTiLP Tool;
    return Tool;
}

}  // namespace marrowgate
