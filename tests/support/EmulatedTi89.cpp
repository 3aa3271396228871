#include "support/EmulatedTi89.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/ProgramPlaces.h"
#include "support/CalculatorFiles.h"
#include "support/ChildProcess.h"
#include "support/FakeTi89.h"
#include "support/TempFolder.h"

// The link library's headers are C written for C compilers.
#define restrict __restrict
#include <ticalcs.h>
#undef restrict

namespace marrowgate::test {

using namespace std::chrono_literals;

namespace {

constexpr const char* ShippedPedroM = "/usr/share/tiemu/pedrom/pedrom89.tib";

/// An error saying what went wrong, with the last lines the emulator and its helpers wrote to
/// `Log`.
std::runtime_error Failure(const std::string& What, const std::string& Log) {
    std::vector<std::string> Lines;
    std::istringstream In(ReadText(Log));
    for (std::string Line; std::getline(In, Line);)
        Lines.push_back(Line);
    std::string Text = What + "; the emulator's log ends:";
    for (std::size_t I = Lines.size() > 12 ? Lines.size() - 12 : 0; I < Lines.size(); ++I)
        Text += "\n  " + Lines[I];
    return std::runtime_error(Text);
}

/// A conversation with the calculator over the virtual cable's port 2.
class TLinkSession {
  public:
    TLinkSession() {
        static std::once_flag Libraries;
        std::call_once(Libraries, [] {
            ticables_library_init();
            tifiles_library_init();
            ticalcs_library_init();
        });
        Cable_ = ticables_handle_new(CABLE_TIE, PORT_2);
        ticables_options_set_timeout(Cable_, 20);  // tenths of a second
        Calc_ = ticalcs_handle_new(CALC_TI89);
        if (ticalcs_cable_attach(Calc_, Cable_) != 0) {
            ticalcs_handle_del(Calc_);
            ticables_handle_del(Cable_);
            throw std::runtime_error("cannot open the virtual cable");
        }
        // PedroM takes about two seconds to notice a cable that has just been opened.
        std::this_thread::sleep_for(2500ms);
    }
    ~TLinkSession() {
        ticalcs_cable_detach(Calc_);
        ticalcs_handle_del(Calc_);
        ticables_handle_del(Cable_);
    }
    TLinkSession(const TLinkSession&) = delete;
    TLinkSession& operator=(const TLinkSession&) = delete;

    CalcHandle* Calc() const { return Calc_; }

  private:
    CableHandle* Cable_ = nullptr;
    CalcHandle* Calc_ = nullptr;
};

template <typename Visit>
void ForEachChild(GNode* Parent, Visit&& Do) {
    for (GNode* Child = Parent ? g_node_first_child(Parent) : nullptr; Child;
         Child = g_node_next_sibling(Child))
        Do(static_cast<VarEntry*>(Child->data), Child);
}

}  // namespace

bool TEmulatedTi89::Installed() {
    if (!std::filesystem::exists(ShippedPedroM)) return false;
    for (const char* Tool : {"tiemu", "Xvfb", "xdotool"}) {
        bool Found = false;
        for (const std::string& Folder : platform::SearchPathFolders())
            Found = Found || ::access((Folder + "/" + Tool).c_str(), X_OK) == 0;
        if (!Found) return false;
    }
    return true;
}

TEmulatedTi89::TEmulatedTi89(const std::string& Home) : Log_(Home + "/emulator.log") {
    ClearStaleVirtualCable();
    const std::string& Log = Log_;

    // An X server of its own, which says its display number once it takes connections, on a
    // pipe whose writing end it inherits; it must not reset when tiemu --import, its first
    // client, leaves, or tiemu would find no display.
    int Pipe[2];
    if (::pipe(Pipe) != 0) throw std::runtime_error("cannot make a pipe");
    ::fcntl(Pipe[0], F_SETFD, FD_CLOEXEC);
    Screen_ = std::make_unique<TChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(Pipe[1]), "-screen", "0",
                                 "640x520x24", "-nolisten", "tcp", "-noreset"},
        EnvironmentWith({}), TChildOutput{Log, std::nullopt, true});
    ::close(Pipe[1]);
    // Read up to the end of its line: the number and the line end come in two writes, and the
    // second fails the server where the pipe has been closed after the first.
    std::string Number;
    pollfd Ready{Pipe[0], POLLIN, 0};
    char Byte = 0;
    while (::poll(&Ready, 1, 30000) == 1 && ::read(Pipe[0], &Byte, 1) == 1 && Byte != '\n')
        Number += Byte;
    ::close(Pipe[0]);
    if (Byte != '\n' || Number.empty()) throw Failure("Xvfb did not start", Log);
    Display_ = ":" + Number;
    const auto Environment =
        EnvironmentWith({"HOME=" + Home, "DISPLAY=" + Display_, "G_MESSAGES_DEBUG="});

    const std::string System = Home + "/pedrom.89u";
    // The link library's Flash format is what tiemu imports: the shipped PedroM is a bare image.
    std::ofstream(System, std::ios::binary)
        << FlashFileBytes("basecode", fkOperatingSystem, ReadText(ShippedPedroM));
    if (TChildProcess({"tiemu", "--import", System}, Environment, {Log, std::nullopt, true})
            .Wait(60s) != 0)
        throw Failure("tiemu did not import PedroM", Log);
    std::string Image;
    for (const auto& Entry : std::filesystem::directory_iterator(Home + "/.tiemu/images"))
        if (Entry.path().extension() == ".img") Image = Entry.path().string();
    // The calculator's end of the virtual cable, and the TI-89's skin and keys: PedroM is typed
    // to through them.
    std::ofstream(Home + "/.tiemu/tiemu.ini")
        << "version=3.04\ncable_model=TiEmu\ncable_port=#1\nimg_file=" << Image
        << "\nskin=1\nskin_file=/usr/share/tiemu/skins/ti89.skn\n"
           "keys_file=/usr/share/tiemu/skins/ti89.map\n";

    Emulator_ = std::make_unique<TChildProcess>(std::vector<std::string>{"tiemu"}, Environment,
                                                TChildOutput{Log, std::nullopt, true});
    // Asked again rather than waited for (--sync): a search fails outright where a window
    // goes away while it looks, as some of tiemu's do while it starts.
    const auto Deadline = std::chrono::steady_clock::now() + 60s;
    while (TChildProcess({"xdotool", "search", "--name", "^TiEmu \\("}, Environment,
                         {"/dev/null", std::nullopt, false})
               .Wait(10s) != 0) {
        if (std::chrono::steady_clock::now() > Deadline)
            throw Failure("tiemu shows no calculator", Log);
        std::this_thread::sleep_for(200ms);
    }
    TalkOverTheCable([](CalcHandle* Calc) { return ticalcs_calc_isready(Calc); });
}

TEmulatedTi89::~TEmulatedTi89() {
    Emulator_.reset();
    Screen_.reset();
    ClearStaleVirtualCable();
}

void TEmulatedTi89::PressKeys(const std::vector<std::string>& Keys) {
    // With no window manager the keys go to the window under the pointer; each is held a
    // while, or the emulated keyboard scan misses it.
    std::vector<std::string> Command{"xdotool", "mousemove", "100", "100"};
    for (const std::string& Key : Keys)
        Command.insert(Command.end(),
                       {"keydown", Key, "sleep", "0.15", "keyup", Key, "sleep", "0.15"});
    if (TChildProcess(Command, EnvironmentWith({"DISPLAY=" + Display_}),
                      {"/dev/null", std::nullopt, false})
            .Wait(60s) != 0)
        throw std::runtime_error("xdotool could not type on the emulator");
}

template <typename Action>
void TEmulatedTi89::TalkOverTheCable(Action&& Talk) {
    for (int Attempt = 0; Attempt < 5; ++Attempt) {
        {
            TLinkSession Session;
            if (Talk(Session.Calc()) == 0) return;
        }
        // After a transfer PedroM may greet the next cable with an "Error / Link: Reset" box
        // that holds the link until ENTER closes it (and ENTER at its prompt does nothing);
        // while it starts, it does not answer yet.
        PressKeys({"Return"});
    }
    throw Failure("the emulated TI-89 does not answer on the virtual cable", Log_);
}

TCalculatorListing TEmulatedTi89::List() {
    TCalculatorListing Listing;
    TalkOverTheCable([&Listing](CalcHandle* Calc) {
        GNode* Variables = nullptr;
        GNode* Applications = nullptr;
        const int Error = ticalcs_calc_isready(Calc) != 0
                              ? 1
                              : ticalcs_calc_get_dirlist(Calc, &Variables, &Applications);
        Listing = {};
        ForEachChild(Variables, [&Listing](VarEntry* Folder, GNode* Node) {
            Listing.Folders.push_back(Folder->name);
            ForEachChild(Node, [&Listing](VarEntry* V, GNode*) {
                Listing.Variables.push_back({V->folder, V->name, V->size});
            });
        });
        ticalcs_dirlist_destroy(&Variables);
        ticalcs_dirlist_destroy(&Applications);
        return Error;
    });
    return Listing;
}

}  // namespace marrowgate::test
