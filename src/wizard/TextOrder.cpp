// The order the wizard's lists sort in where no locale says otherwise.
#include "wizard/TextOrder.h"

#include <algorithm>
#include <array>

namespace marrowgate {

namespace {

/// The first-level weights of ASCII: what counts first when two texts are compared. Controls
/// count for nothing; then the blank, punctuation and symbols in Unicode's order, digits and
/// letters (a letter's weight is its lower-case one).
constexpr auto PrimaryWeights = [] {
    std::array<int, 128> Weights{};
    int Next = 1;
    for (const char C : std::string_view(" _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789"))
        Weights[static_cast<unsigned char>(C)] = Next++;
    for (char C = 'a'; C <= 'z'; ++C) {
        Weights[static_cast<unsigned char>(C)] = Next;
        Weights[static_cast<unsigned char>(C - 'a' + 'A')] = Next++;
    }
    return Weights;
}();
constexpr int BeyondAscii = 1000;

/// The first-level weights of `Text`, byte by byte: beyond ASCII the byte itself, after the
/// letters (UTF-8 keeps the order of code points).
std::vector<int> Primary(std::string_view Text) {
    std::vector<int> Weights;
    Weights.reserve(Text.size());
    for (const char C : Text) {
        const auto Byte = static_cast<unsigned char>(C);
        const int Weight = Byte < 128 ? PrimaryWeights[Byte] : BeyondAscii + Byte;
        if (Weight != 0) Weights.push_back(Weight);
    }
    return Weights;
}

/// The third level: at the first letter where the two differ only in case, lower case first.
int CaseOrder(std::string_view A, std::string_view B) {
    std::size_t I = 0, J = 0;
    while (I < A.size() && J < B.size()) {
        const auto X = static_cast<unsigned char>(A[I]), Y = static_cast<unsigned char>(B[J]);
        if (X < 128 && PrimaryWeights[X] == 0) {
            ++I;
        } else if (Y < 128 && PrimaryWeights[Y] == 0) {
            ++J;
        } else {
            const bool UpperX = X >= 'A' && X <= 'Z', UpperY = Y >= 'A' && Y <= 'Z';
            if (UpperX != UpperY) return UpperX ? 1 : -1;
            ++I;
            ++J;
        }
    }
    return 0;
}

}  // namespace

bool SortsBefore(std::string_view A, std::string_view B) {
    const std::vector<int> PrimaryA = Primary(A), PrimaryB = Primary(B);
    if (PrimaryA != PrimaryB) return PrimaryA < PrimaryB;
    if (const int Case = CaseOrder(A, B); Case != 0) return Case < 0;
    return A < B;
}

void SortAsTheWizardDoes(std::vector<std::string>& Texts) {
    std::stable_sort(Texts.begin(), Texts.end(),
                     [](const std::string& A, const std::string& B) { return SortsBefore(A, B); });
}

}  // namespace marrowgate
