// Measures the project against baselines doing the same work on the same files, in one run,
// and prints one table of medians and ratios. Not a test: nothing here fails on a time.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

#include "DistributionGenerator.h"
#include "catalogue/Catalogue.h"
#include "catalogue/FileContents.h"
#include "catalogue/Transfer.h"
#include "catalogue/VariableLists.h"
#include "forms/Collation.h"
#include "forms/PackageList.h"
#include "forms/QtGlue.h"
#include "platform/RegistryPosix.h"

namespace fs = std::filesystem;
using namespace marrowgate;

namespace {

// Runs per case; the median is reported. Cases of a few milliseconds get more runs: their
// first runs still meet the disk and caches as the case before left them.
constexpr int Repetitions = 5;
constexpr int ShortCaseRepetitions = 31;

/// Keeps the median real time of every benchmark, by name, and prints nothing.
class MedianCollector : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& R : Runs) {
            if (R.aggregate_name == "median") {
                Seconds[R.run_name.function_name] = R.GetAdjustedRealTime() / 1e3;  // ms -> s
            }
        }
    }
    std::map<std::string, double> Seconds;
};

/// Runs a shell command; the baselines are the ordinary tools doing the same work.
/// Runs a shell command; it fails unless the command ends with a status up to `Highest`.
void Shell(const std::string& Command, int Highest = 0) {
    const int Status = std::system(Command.c_str());
    if (Status == -1 || !WIFEXITED(Status) || WEXITSTATUS(Status) > Highest)
        throw std::runtime_error("failed: " + Command);
}

std::string Quoted(const std::string& Path) {
    return "'" + Path + "'";
}

/// Peak resident memory of a command, in MiB, as GNU time reports it. (Our own rusage of a
/// child would count this process's memory too: the child starts as a copy of it.)
double PeakMiB(const std::string& Command, int Highest = 0) {
    const std::string Report = "/tmp/marrowgate-bench-peak.txt";
    Shell("/usr/bin/time -f %M -o " + Report + " " + Command + " > /dev/null", Highest);
    // The figure is the report's last line: GNU time puts a line on the exit status first
    // when that is not 0.
    std::ifstream In(Report);
    double KiB = 0;
    for (std::string Line; std::getline(In, Line);)
        if (!Line.empty()) KiB = std::atof(Line.c_str());
    std::remove(Report.c_str());
    return KiB / 1024;
}

struct Workspace {
    fs::path Root;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    std::unique_ptr<platform::TRegistryFile> Registry;
    std::unique_ptr<TStore> Store;

    explicit Workspace(fs::path Folder) : Root(std::move(Folder)) {
        Registry = std::make_unique<platform::TRegistryFile>((Root / "store.reg").string());
        Store = std::make_unique<TStore>(*Registry, '.');
    }
    std::string Generate(const std::string& Name, bench::DistributionShape Shape) {
        const fs::path Folder = Root / Name;
        fs::create_directories(Folder);
        return bench::GenerateDistribution(Folder.string(), Shape).Source;
    }
};

template <typename Work>
void Register(const std::string& Name, Work Body, int Runs = Repetitions) {
    benchmark::RegisterBenchmark(Name.c_str(),
                                 [Body](benchmark::State& State) {
                                     for (auto _ : State)
                                         Body(State);
                                 })
        ->Iterations(1)
        ->Repetitions(Runs)
        ->ReportAggregatesOnly(true)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

std::string Fixed(double Value, int Decimals, const char* Unit) {
    std::ostringstream Out;
    Out << std::fixed << std::setprecision(Decimals) << Value << Unit;
    return Out.str();
}

struct Row {
    std::string Case, Project, Baseline, Goal;
    double Ratio;
};

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication Application(argc, argv);
    const std::string Marrowgate = argc > 1 ? argv[1] : "marrowgate";

    char Template[] = "/tmp/marrowgate-bench-XXXXXX";
    if (::mkdtemp(Template) == nullptr) return 1;
    Workspace W{fs::path(Template)};
    std::cerr << "Generating distributions in " << W.Root << "...\n";

    // Ten files of 1 KB a package, in groups three deep, as the generator makes them by default.
    const std::string LargeSource =
        W.Generate("large", {.Packages = 10000, .NoArchiveLines = 100000});
    const std::map<int, std::string> GrowthSources = {
        {1000, W.Generate("growth-1k", {.Packages = 100})},
        {10000, W.Generate("growth-10k", {.Packages = 1000})},
        {100000, LargeSource},
    };

    // The scan's baseline: every entry with its size and time, as the scan reads them.
    const std::string Find = "find " + Quoted(LargeSource) + " -printf '%s %T@\\n'";
    TPackages Catalogue;
    ScanPackages(Catalogue, LargeSource, *W.Files, *W.Store);  // warms the cache too
    Shell(Find + " > /dev/null");

    // scan and scan-growth
    Register("scan/project", [&](benchmark::State&) {
        TPackages Packages;
        ScanPackages(Packages, LargeSource, *W.Files, *W.Store);
        benchmark::DoNotOptimize(Packages.data());
    });
    Register("scan/baseline", [&](benchmark::State&) { Shell(Find + " > /dev/null"); });
    for (const auto& [FileCount, Source] : GrowthSources) {
        Register("scan-growth/" + std::to_string(FileCount),
                 [&, Source = Source](benchmark::State&) {
                     TPackages Packages;
                     ScanPackages(Packages, Source, *W.Files, *W.Store);
                 });
    }

    const fs::path Destination = W.Root / "destination";

    // no-archive: every variable of the large distribution is selected.
    const fs::path Names = W.Root / "names.txt";
    {
        std::ofstream Out(Names);
        for (const auto& P : Catalogue) {
            for (int I = 0; I < P->Count(); ++I)
                Out << VariableName(P->Items(I).FileName()) << "\n";
        }
    }
    // The heads of the files read once, as the lists read them: this case is the matching.
    TFileContents Contents(*W.Files);
    Contents.Read(Catalogue, [](const TFilePackage&) { return true; });
    Register("no-archive/project", [&](benchmark::State&) {
        benchmark::DoNotOptimize(
            BuildNoArchiveList(LargeSource, Catalogue, *W.Files, Contents).Lines.size());
    });
    Register("no-archive/baseline", [&](benchmark::State&) {
        Shell(
            "awk 'NR==FNR{a[$0];next} FNR>2{k=tolower($0); sub(/^.*[\\\\:]/,\"\",k); "
            "sub(/\\.[^.]*$/,\"\",k); if(k in a) print tolower($0)}' " +
            Quoted(Names.string()) + " RS='\\r\\n' " + Quoted(LargeSource + "/NoArchive.txt") +
            " > /dev/null");
    });

    // lists: both lists as the last page builds them, every file's head read.
    Register("lists/project", [&](benchmark::State&) {
        benchmark::DoNotOptimize(
            BuildVariableLists(LargeSource, Catalogue, *W.Files).NoArchive.Lines.size());
    });
    const std::string Heads =
        "find " + Quoted(LargeSource) + " -name '*.89?' -exec head -q -c 4096 {} + > /dev/null";
    Register("lists/baseline", [&](benchmark::State&) { Shell(Heads); });

    // no-archive-stream: a "NoArchive.txt" of 50 MB of line ends, read as a stream.
    const fs::path Flood = W.Root / "flood";
    fs::create_directories(Flood);
    std::ofstream(Flood / "Readme.txt") << "";
    std::ofstream(Flood / "NoArchive.txt", std::ios::binary) << std::string(50 << 20, '\r');
    const TPackages NoPackages;
    Register("no-archive-stream/project", [&](benchmark::State&) {
        benchmark::DoNotOptimize(
            BuildNoArchiveList(Flood.string(), NoPackages, *W.Files, Contents).Lines.size());
    });
    const std::string CountLines = "wc -l " + Quoted((Flood / "NoArchive.txt").string());
    Register("no-archive-stream/baseline",
             [&](benchmark::State&) { Shell(CountLines + " > /dev/null"); });

    // store: 10,000 stamps written, then read back as a scan reads them.
    const fs::path StoreFile = W.Root / "store-bench.reg";
    platform::TRegistryFile StoreRegistry(StoreFile.string());
    TStore Store(StoreRegistry, '.');
    Register(
        "store/project",
        [&](benchmark::State&) {
            Store.WriteAll(LargeSource, Destination.string(), Catalogue);
            TStampReader Stamps(Store);
            double Sum = 0;
            for (const auto& P : Catalogue)
                Sum += Stamps.ReadStamp(P->Name).value_or(0);
            benchmark::DoNotOptimize(Sum);
        },
        ShortCaseRepetitions);
    Store.WriteAll(LargeSource, Destination.string(), Catalogue);
    const std::string StoreBytes(fs::file_size(StoreFile), 'x');
    const std::string Plain = (W.Root / "plain.txt").string();
    Register(
        "store/baseline",
        [&](benchmark::State&) {
            // The floor of an atomic replacement: write, flush to disk, rename.
            FILE* Out = std::fopen((Plain + ".tmp").c_str(), "wb");
            std::fwrite(StoreBytes.data(), 1, StoreBytes.size(), Out);
            std::fflush(Out);
            ::fsync(::fileno(Out));
            std::fclose(Out);
            std::rename((Plain + ".tmp").c_str(), Plain.c_str());
        },
        ShortCaseRepetitions);

    // fill: the list half of loading the packages.
    const QCollator Collator = CaptionCollator(QLocale());
    Register(
        "fill/project",
        [&](benchmark::State&) {
            QTreeWidget List;
            List.setColumnCount(2);
            FillPackageList(List, PackageRows(Catalogue), Collator);
        },
        ShortCaseRepetitions);
    Register(
        "fill/baseline",
        [&](benchmark::State&) {
            QTreeWidget List;
            List.setColumnCount(2);
            QList<QTreeWidgetItem*> Rows;
            for (const auto& P : Catalogue) {
                auto* Row = new QTreeWidgetItem(
                    QStringList{ToQString(P->Name), QString::number(P->Size) + " Bytes"});
                Row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                Row->setCheckState(0, Qt::Checked);
                Rows << Row;
            }
            List.addTopLevelItems(Rows);
            List.sortItems(0, Qt::AscendingOrder);
        },
        ShortCaseRepetitions);

    // scan-groups: 200,000 group folders, each holding one package of one file.
    const std::string Groups = W.Generate("groups", {.Packages = 200000,
                                                     .FilesPerPackage = 1,
                                                     .GroupDepth = 1,
                                                     .GroupFanOut = 200000,
                                                     .NoArchiveLines = 0});
    const std::string FewGroups = W.Generate("groups-2k", {.Packages = 2000,
                                                           .FilesPerPackage = 1,
                                                           .GroupDepth = 1,
                                                           .GroupFanOut = 2000,
                                                           .NoArchiveLines = 0});
    const std::string FindGroups = "find " + Quoted(Groups) + " -printf '%s %T@\\n'";
    Register("scan-groups/project", [&](benchmark::State&) {
        TPackages Packages;
        ScanPackages(Packages, Groups, *W.Files, *W.Store);
    });
    Register("scan-groups/baseline",
             [&](benchmark::State&) { Shell(FindGroups + " > /dev/null"); });
    Register("scan-groups-growth/2000", [&](benchmark::State&) {
        TPackages Packages;
        ScanPackages(Packages, FewGroups, *W.Files, *W.Store);
    });

    // The command line as a user runs it, against the same baselines.
    // A store of its own, which every program started from here inherits: an assignment before
    // the command would not survive /usr/bin/time, which runs the command itself.
    ::setenv("XDG_CONFIG_HOME", (W.Root / "cli-config").c_str(), 1);
    const std::string Cli = Quoted(Marrowgate);
    Register("scan-json/project", [&](benchmark::State&) {
        Shell(Cli + " scan " + Quoted(LargeSource) + " --json > /dev/null");
    });
    Register("scan-json/baseline", [&](benchmark::State&) { Shell(Find + " > /dev/null"); });

    // transfer: every package new, into an empty folder each time.
    auto FreshDestination = [&](benchmark::State& State) {
        State.PauseTiming();
        fs::remove_all(Destination);
        fs::create_directories(Destination);
        State.ResumeTiming();
    };
    Register("transfer/project", [&](benchmark::State& State) {
        FreshDestination(State);
        const std::string Into = Destination.string();
        TransferFiles(PlanTransfer(Catalogue, Into, false, *W.Files), Catalogue, LargeSource, Into,
                      *W.Files, *W.Store);
    });
    // The transfer puts its copies on the disk before it records them: so does the baseline.
    const std::string CopyAll = "find " + Quoted(LargeSource) + " -name '*.89?' -exec cp -t " +
                                Quoted(Destination.string()) + " {} + && sync -f " +
                                Quoted(Destination.string());
    Register("transfer/baseline", [&](benchmark::State& State) {
        FreshDestination(State);
        Shell(CopyAll);
    });
    Register("install-cli/project", [&](benchmark::State& State) {
        FreshDestination(State);
        Shell(Cli + " install " + Quoted(LargeSource) + " " + Quoted(Destination.string()) +
              " --reinstall > /dev/null");
    });
    Register("install-cli/baseline", [&](benchmark::State& State) {
        FreshDestination(State);
        Shell(CopyAll);
    });

    // rerun-full: every package installed and unchanged, into a staging folder that holds all
    // their files: the clean-up deletes them all and nothing is copied.
    TPackages Unchanged;
    ScanPackages(Unchanged, LargeSource, *W.Files, *W.Store);
    for (auto& P : Unchanged) {
        P->Installed = P->Selected = true;
        P->InstalledTime = P->NewestTime;
    }
    const fs::path Staged = W.Root / "staged";
    fs::create_directories(Staged);
    Shell("find " + Quoted(LargeSource) + " -name '*.89?' -exec cp -t " + Quoted(Staged.string()) +
          " {} +");
    const auto FullDestination = [&](benchmark::State& State) {
        State.PauseTiming();
        fs::remove_all(Destination);
        Shell("cp -a " + Quoted(Staged.string()) + " " + Quoted(Destination.string()) + " && sync");
        State.ResumeTiming();
    };
    Register("rerun-full/project", [&](benchmark::State& State) {
        FullDestination(State);
        const std::string Into = Destination.string();
        TransferFiles(PlanTransfer(Unchanged, Into, false, *W.Files), Unchanged, LargeSource, Into,
                      *W.Files, *W.Store);
    });
    Register("rerun-full/baseline", [&](benchmark::State& State) {
        FullDestination(State);
        Shell("find " + Quoted(Destination.string()) + " -name '*.89?' -delete && sync -f " +
              Quoted(Destination.string()));
    });

    // Generating wrote a lot: let it reach the disk now, or the first case that flushes a file
    // to disk would pay for all of it and its baseline, running next, for none.
    ::sync();
    benchmark::Initialize(&argc, argv);
    MedianCollector Medians;
    benchmark::RunSpecifiedBenchmarks(&Medians);
    const auto& T = Medians.Seconds;

    // Cases left out by --benchmark_filter are left out of the table too.
    auto Has = [&](const std::string& Name) { return T.count(Name) != 0; };
    std::vector<Row> Rows;
    static const std::pair<const char*, const char*> Goals[] = {
        {"scan", "<= 1.5"},       {"scan-groups", "<= 1.5"}, {"scan-json", "<= 1.2"},
        {"no-archive", "<= 1.0"}, {"lists", "<= 1.3"},       {"no-archive-stream", "<= 3"},
        {"transfer", "<= 1.2"},   {"install-cli", "<= 0.9"}, {"rerun-full", "<= 1.0"},
        {"store", "<= 3"},        {"fill", "<= 1.5"}};
    for (const auto& [Case, Goal] : Goals) {
        const std::string Project = std::string(Case) + "/project";
        const std::string Baseline = std::string(Case) + "/baseline";
        if (!Has(Project) || !Has(Baseline)) continue;
        Rows.push_back({Case, Fixed(T.at(Project) * 1000, 1, " ms"),
                        Fixed(T.at(Baseline) * 1000, 1, " ms"), Goal,
                        T.at(Project) / T.at(Baseline)});
    }
    if (Has("scan-growth/1000") && Has("scan-growth/100000")) {
        const double PerFile1k = T.at("scan-growth/1000") / 1000;
        const double PerFile100k = T.at("scan-growth/100000") / 100000;
        Rows.push_back({"scan-growth", Fixed(PerFile100k * 1e6, 2, " us/file at 100k"),
                        Fixed(PerFile1k * 1e6, 2, " us/file at 1k"), "<= 1.3",
                        PerFile100k / PerFile1k});
    }
    if (Has("scan-groups-growth/2000") && Has("scan-groups/project")) {
        const double PerGroup2k = T.at("scan-groups-growth/2000") / 2000;
        const double PerGroup200k = T.at("scan-groups/project") / 200000;
        Rows.push_back({"scan-groups-growth", Fixed(PerGroup200k * 1e6, 2, " us/group at 200k"),
                        Fixed(PerGroup2k * 1e6, 2, " us/group at 2k"), "<= 1.3",
                        PerGroup200k / PerGroup2k});
    }
    // Peak memory, each against its baseline; the cases of large or hostile input must stay
    // below 64 MiB whatever the input's size.
    // Highest: the check ends with 1 when it found mistakes, as these distributions hold.
    const auto Peak = [&](const char* Case, const std::string& Project, const std::string& Baseline,
                          const char* Goal, int Highest = 0) {
        const double Ours = PeakMiB(Project, Highest), Theirs = PeakMiB(Baseline);
        Rows.push_back(
            {Case, Fixed(Ours, 1, " MiB"), Fixed(Theirs, 1, " MiB"), Goal, Ours / Theirs});
    };
    const std::string Scan = Cli + " scan " + Quoted(LargeSource);
    Peak("memory", Scan, Find, "< 64 MiB");
    Peak("scan-json-mem", Scan + " --json", Scan, "<= 1.0");
    Peak("stream-mem", Cli + " lists " + Quoted(Flood.string()), CountLines, "< 64 MiB");
    // A distribution of one package (the variable prog) whose NoArchive.txt, after its heading,
    // holds what `Lines` writes.
    const auto WithNoArchive = [&W](const char* Name, const auto& Lines) {
        const fs::path Source = W.Root / Name;
        fs::create_directories(Source / "Additional Packages/Pkg");
        std::ofstream(Source / "Readme.txt") << "";
        std::ofstream(Source / "Additional Packages/Pkg/prog.89p") << "x";
        std::ofstream NoArchive(Source / "NoArchive.txt", std::ios::binary);
        NoArchive << "Heading\r\n\r\n";
        Lines(NoArchive);
        return Source;
    };
    // One line of 2 GiB (a sparse file) and 50 MB of lines that name nothing.
    const fs::path OneLine = WithNoArchive("one-line", [](std::ostream& Out) { Out << "prog"; });
    fs::resize_file(OneLine / "NoArchive.txt",
                    fs::file_size(OneLine / "NoArchive.txt") + (std::uintmax_t{2} << 30));
    const std::string CountOneLine = "wc -l " + Quoted((OneLine / "NoArchive.txt").string());
    const std::string OneLineSource = Quoted(OneLine.string());
    Peak("longline-lists", Cli + " lists " + OneLineSource, CountOneLine, "< 64 MiB");
    fs::create_directories(Destination);  // where the transfer cases did not run
    Peak("longline-install",
         Cli + " install " + OneLineSource + " " + Quoted(Destination.string()) + " --dry-run",
         CountOneLine, "< 64 MiB");
    Peak("longline-check", Cli + " check " + OneLineSource, CountOneLine, "< 64 MiB", 1);
    const fs::path Unknown = WithNoArchive("unknown-lines", [](std::ostream& Out) {
        for (int Line = 0; Line < 5000000; ++Line)
            Out << "gone" << Line % 100000 << "\r\n";  // about 50 MB
    });
    Peak("check-flood", Cli + " check " + Quoted(Unknown.string()),
         "wc -l " + Quoted((Unknown / "NoArchive.txt").string()), "< 64 MiB", 1);
    // 100 MB of one line, the name of a ticked variable, again and again.
    const fs::path Repeated = WithNoArchive("repeated-name", [](std::ostream& Out) {
        for (int Line = 0; Line < 10000000; ++Line)
            Out << "prog.89p\r\n";  // 100 MB
    });
    const std::string CountRepeated = "wc -l " + Quoted((Repeated / "NoArchive.txt").string());
    Peak("repeat-lists", Cli + " lists " + Quoted(Repeated.string()), CountRepeated, "< 64 MiB");

    std::cout << std::left << std::setw(20) << "case" << std::setw(24) << "project" << std::setw(24)
              << "baseline" << std::setw(8) << "ratio"
              << "goal\n";
    for (const Row& R : Rows) {
        std::cout << std::left << std::setw(20) << R.Case << std::setw(24) << R.Project
                  << std::setw(24) << R.Baseline << std::setw(8) << std::fixed
                  << std::setprecision(2) << R.Ratio << R.Goal << "\n";
    }
    for (const Row& R : Rows) {
        std::cout << "ratio " << R.Case << " " << std::fixed << std::setprecision(3) << R.Ratio
                  << "\n";
    }
    fs::remove_all(W.Root);
    return 0;
}
