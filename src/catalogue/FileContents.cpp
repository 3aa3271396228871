// What a catalogue's calculator files hold, as their heads say: read when the lists need it.
#include "catalogue/FileContents.h"

#include <exception>

#include "platform/CopyScheduler.h"

namespace marrowgate {

namespace {

/// The head of the file at `Path`, read only as far as it reaches.
TCalculatorFile ReadHeadOf(platform::TFileSystem& Files, const TFileReference& File) {
    std::string Head;
    try {
        Files.ReadFileInPieces(File.FullName(), [&Head](std::string_view Piece) {
            Head += Piece;
            return Head.size() < CalculatorHeadSize(Head);
        });
    } catch (const std::exception& Error) {
        TCalculatorFile Unread;
        Unread.Fault = Error.what();
        return Unread;
    }
    return ReadCalculatorHead(Head, static_cast<std::uint32_t>(File.FileSize()));
}

}  // namespace

void TFileContents::Read(const TPackages& Packages,
                         const std::function<bool(const TFilePackage&)>& Wanted) {
    std::vector<const TFileReference*> ToRead;
    for (const auto& P : Packages) {
        if (!Wanted(*P)) continue;
        for (int I = 0; I < P->Count(); ++I) {
            const TFileReference* File = &P->Items(I);
            if (Contents_.count(File) == 0) ToRead.push_back(File);
        }
    }
    std::vector<TCalculatorFile> Read(ToRead.size());
    platform::RunSideBySide(ToRead.size(),
                            [&](std::size_t I) { Read[I] = ReadHeadOf(Files_, *ToRead[I]); });
    Contents_.reserve(Contents_.size() + ToRead.size());
    for (std::size_t I = 0; I < ToRead.size(); ++I)
        Contents_.emplace(ToRead[I], std::move(Read[I]));
}

const TCalculatorFile& TFileContents::Of(const TFileReference& File) const {
    static const TCalculatorFile NotRead;
    const auto Found = Contents_.find(&File);
    return Found == Contents_.end() ? NotRead : Found->second;
}

}  // namespace marrowgate
