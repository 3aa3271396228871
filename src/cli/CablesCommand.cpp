// `marrowgate cables`: what is plugged in, what sending would go through, and what stands in
// the way.
#include "cli/CablesCommand.h"

#include <cstdio>

#include "cli/JsonWriter.h"
#include "cli/Sending.h"
#include "cli/TextOutput.h"
#include "link/CableDetection.h"

namespace marrowgate {

namespace {

std::string Hex(std::uint16_t Value) {
    char Text[8];
    std::snprintf(Text, sizeof Text, "%04x", Value);
    return Text;
}

/// What a device is to the send, in a few words.
std::string Standing(const TFoundDevice& Device, TModel Calculator) {
    switch (StandingOf(Device, Calculator)) {
        case dsUsable:
            return "you may use it";
        case dsOtherCalculator:
            return "a calculator that does not take TI-89 files";
        case dsWrongCalculator:
            return std::string("it does not take the files of a ") + ModelCaption(Calculator);
        case dsDenied:
            break;
    }
    return AccessHint(Device);
}

}  // namespace

int RunCables(const TOptions& Parsed, TCommandLineContext& Context) {
    TStore Store(Context.Registry, Context.DecimalSeparator);
    const TSendSettings Link = ChooseLink(Parsed, Context, Store);
    const TCableReport& Cables = Link.Cables;
    const TLinkChoice& Choice = Link.Choice;
    const std::optional<std::string> Obstacle = SendObstacle(Cables, Choice);
    bool AnyUsable = false;
    for (const TFoundDevice& Device : Cables.Found)
        AnyUsable = AnyUsable || Usable(Device, Choice.Calculator);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        Json.BeginObject();
        Json.Field("detected", Cables.Detected);
        Json.Key("devices");
        Json.BeginArray();
        for (const TFoundDevice& Device : Cables.Found) {
            Json.BeginObject();
            Json.Field("name", Device.Known->Name);
            Json.Field("vendor", Hex(TexasInstrumentsVendor));
            Json.Field("product", Hex(Device.Known->Product));
            Json.Field("node", Device.Node);
            Json.Field("cable", CableOf(*Device.Known));
            Json.Field("usable", Usable(Device, Choice.Calculator));
            Json.Field("access", AccessWord(Device.Access));
            Json.Field("likeliest", Device.Likeliest);
            Json.Field("hint", Standing(Device, Choice.Calculator));
            Json.EndObject();
        }
        Json.EndArray();
        Json.Key("choice");
        Json.BeginObject();
        Json.Field("cable", Choice.Cable);
        Json.Field("port", Choice.Port);
        Json.Field("calculator", ModelName(Choice.Calculator));
        Json.EndObject();
        Json.Field("found", FoundLine(Cables, Choice));
        Json.Field("hint", Obstacle.value_or(""));
        Json.EndObject();
    } else {
        std::ostream& Out = Context.Out;
        if (!Cables.Detected)
            Out << "The system lists no USB devices here: cables cannot be detected.\n";
        else if (Cables.Found.empty())
            Out << "No link cable or calculator is plugged in by USB (a serial or parallel cable "
                   "cannot be detected).\n";
        for (const TFoundDevice& Device : Cables.Found) {
            Out << Device.Known->Name << " (" << Hex(TexasInstrumentsVendor) << ":"
                << Hex(Device.Known->Product) << ", " << Printable(Device.Node)
                << "): " << Standing(Device, Choice.Calculator) << "\n";
        }
        Out << "Sending goes through " << Choice.Cable << " on port " << Choice.Port << " to a "
            << ModelCaption(Choice.Calculator) << ".\n";
        if (Obstacle) Out << Printable(*Obstacle) << "\n";
    }
    return AnyUsable ? ExitSuccess : ExitSendFailed;
}

}  // namespace marrowgate
