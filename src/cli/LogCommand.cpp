// `marrowgate log`: the last install's or send's record, and where the log is.
#include "cli/LogCommand.h"

#include "cli/JsonWriter.h"
#include "cli/TextOutput.h"
#include "link/InstallLog.h"

namespace marrowgate {

namespace {

/// "PATH: REASON" as its two parts: the reason begins after the name's part of the path.
std::pair<std::string, std::string> FileAndReason(const std::string& Text) {
    const std::size_t Name = Text.find_last_of(platform::PathNameDelimiters);
    const std::size_t Cut = Text.find(": ", Name == std::string::npos ? 0 : Name);
    if (Cut == std::string::npos) return {Text, ""};
    return {Text.substr(0, Cut), Text.substr(Cut + 2)};
}

/// "LEFT = RIGHT" as its two parts.
std::pair<std::string, std::string> NameAndValue(const std::string& Text) {
    const std::size_t Cut = Text.rfind(" = ");
    if (Cut == std::string::npos) return {Text, ""};
    return {Text.substr(0, Cut), Text.substr(Cut + 3)};
}

void PairsField(TJsonWriter& Json, const char* Key, const std::vector<std::string>& Texts,
                const char* First, const char* Second,
                std::pair<std::string, std::string> (*Split)(const std::string&)) {
    Json.Key(Key);
    Json.BeginArray();
    for (const std::string& Text : Texts) {
        const auto [Left, Right] = Split(Text);
        Json.BeginObject();
        Json.Field(First, Left);
        Json.Field(Second, Right);
        Json.EndObject();
    }
    Json.EndArray();
}

/// "new: NAME" as its state and name.
std::pair<std::string, std::string> StateAndName(const std::string& Text) {
    const std::size_t Cut = Text.find(": ");
    if (Cut == std::string::npos) return {"", Text};
    return {Text.substr(0, Cut), Text.substr(Cut + 2)};
}

void OptionalField(TJsonWriter& Json, const char* Key, const std::vector<std::string>& Texts) {
    if (!Texts.empty()) Json.Field(Key, Texts.back());
}

void WriteLogJson(TJsonWriter& Json, const std::string& Log, const TLogRecord& Record) {
    Json.BeginObject();
    Json.Field("log", Log);
    Json.Field("when", Record.When);
    Json.Field("what", Record.What);
    OptionalField(Json, "source", Record.Texts(LogTag::Source));
    OptionalField(Json, "staging", Record.Texts(LogTag::Staging));
    PairsField(Json, "packages", Record.Texts(LogTag::Package), "state", "name", StateAndName);
    Json.Field("made_folder", !Record.Texts(LogTag::MadeFolder).empty());
    Json.Field("deleted", Record.Texts(LogTag::Deleted));
    Json.Field("copied", Record.Texts(LogTag::Copied));
    PairsField(Json, "not_copied", Record.Texts(LogTag::NotCopied), "file", "reason",
               FileAndReason);
    Json.Field("link_program", Record.Texts(LogTag::LinkProgram));
    Json.Field("link_output", Record.Texts(LogTag::LinkSaid));
    Json.Field("sent", Record.Texts(LogTag::Sent));
    PairsField(Json, "not_sent", Record.Texts(LogTag::NotSent), "file", "reason", FileAndReason);
    OptionalField(Json, "send_failed", Record.Texts(LogTag::SendFailed));
    PairsField(Json, "recorded", Record.Texts(LogTag::Recorded), "name", "value", NameAndValue);
    Json.Field("notices", Record.Texts(LogTag::Notice));
    OptionalField(Json, "left_out", Record.Texts(LogTag::Omitted));
    OptionalField(Json, "outcome", Record.Texts(LogTag::Outcome));
    Json.EndObject();
}

}  // namespace

int RunLog(const TOptions& Parsed, TCommandLineContext& Context) {
    if (!Context.LogFile) {
        Context.Err << "marrowgate: no install log is kept here\n";
        return ExitFailure;
    }
    const std::string& Log = *Context.LogFile;
    const std::optional<std::string> Text = LastRecordText(Context.Files, Log);
    if (!Text) {
        Context.Err << "marrowgate: nothing is recorded yet: the log " << Printable(Log)
                    << " holds no install or send\n";
        return ExitFailure;
    }
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        WriteLogJson(Json, Log, *ReadLastRecord(Context.Files, Log));
    } else {
        Context.Out << "The log is " << Printable(Log) << "; its last record:\n" << *Text;
    }
    return ExitSuccess;
}

}  // namespace marrowgate
