#pragma once

#include <string>
#include <string_view>

namespace marrowgate {

/// `S` with the ASCII letters A to Z made lower case; every other byte stays as it is.
inline std::string AsciiLower(std::string_view S) {
    std::string Result(S);
    for (char& C : Result) {
        if (C >= 'A' && C <= 'Z') {
            C = static_cast<char>(C - 'A' + 'a');
        }
    }
    return Result;
}

}  // namespace marrowgate
