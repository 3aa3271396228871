#include "support/StandInLink.h"

#include <filesystem>
#include <sstream>

namespace marrowgate::test {

namespace {

std::vector<std::string> LinesOf(const std::string& Path) {
    std::vector<std::string> Lines;
    if (!std::filesystem::exists(FileSystemPath(Path))) return Lines;
    std::istringstream In(ReadText(Path));
    for (std::string Line; std::getline(In, Line);) {
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        Lines.push_back(Line);
    }
    return Lines;
}

}  // namespace

TStandInLink::TStandInLink(const TempFolder& Folder)
    : Folder_(Folder),
      Record_(Folder / "stand-in-record.txt"),
      Opened_(Folder / "stand-in-opened.txt"),
      Pids_(Folder / "stand-in-pids.txt"),
      Home_(Folder / "stand-in-home"),
      Recording_("STAND_IN_RECORD", Record_),
      Pid_("STAND_IN_PIDFILE", Pids_) {}

std::string TStandInLink::Path() {
    std::string Path = STAND_IN_LINK;
#ifdef _WIN32
    if (!Path.empty() && Path[0] == '/') Path = "Z:" + Path;
    for (char& C : Path)
        if (C == '/') C = '\\';
#endif
    return Path;
}

std::string TStandInLink::Folder() {
    return std::filesystem::path(Path()).parent_path().string();
}

void TStandInLink::FoundOnThePath() {
    Folder_.MakeFolder("stand-in-home");
    Path_.emplace("PATH", Folder());
#ifdef _WIN32
    HomeVariable_.emplace("USERPROFILE", Home_);
#else
    HomeVariable_.emplace("HOME", Home_);
#endif
}

void TStandInLink::Answer(int Status, const std::string& Output) {
    Exit_.emplace("STAND_IN_EXIT", std::to_string(Status));
    Output_.emplace("STAND_IN_OUTPUT", Output);
}

void TStandInLink::Flood() {
    Flood_.emplace("STAND_IN_FLOOD", std::string("1"));
}

void TStandInLink::SleepFor(int Seconds) {
    Sleep_.emplace("STAND_IN_SLEEP", std::to_string(Seconds));
}

void TStandInLink::OpenTheFiles() {
    Open_.emplace("STAND_IN_OPENED", Opened_);
}

std::vector<std::string> TStandInLink::Recorded() const {
    return LinesOf(Record_);
}

std::vector<std::vector<std::string>> TStandInLink::Runs() const {
    std::vector<std::vector<std::string>> Result;
    for (const std::string& Line : Recorded()) {
        if (Line.rfind("stdin: ", 0) == 0)
            Result.emplace_back();
        else if (Line.rfind("--", 0) != 0)
            Result.back().push_back(Line);
    }
    return Result;
}

std::vector<std::string> TStandInLink::LinkOptions() const {
    std::vector<std::string> Options;
    for (const std::string& Line : Recorded()) {
        if (Line.rfind("stdin: ", 0) == 0) Options.clear();
        for (const char* Option : {"--calc=", "--cable=", "--port="}) {
            if (Line.rfind(Option, 0) == 0) Options.push_back(Line);
        }
    }
    return Options;
}

std::vector<std::pair<std::string, long>> TStandInLink::Opened() const {
    std::vector<std::pair<std::string, long>> Result;
    for (const std::string& Line : LinesOf(Opened_)) {
        const std::size_t Tab = Line.rfind('\t');
        Result.emplace_back(Line.substr(0, Tab), std::stol(Line.substr(Tab + 1)));
    }
    return Result;
}

std::vector<int> TStandInLink::ProcessNumbers() const {
    std::vector<int> Numbers;
    for (const std::string& Line : LinesOf(Pids_))
        Numbers.push_back(std::stoi(Line));
    return Numbers;
}

void TStandInLink::Forget() {
    for (const std::string* File : {&Record_, &Opened_, &Pids_})
        std::filesystem::remove(FileSystemPath(*File));
}

}  // namespace marrowgate::test
