// ASCII case changes that leave every other byte as it is.
#pragma once

#include <string>
#include <string_view>

namespace marrowgate::platform {

/// `C` made lower case when it is one of the ASCII letters A to Z; any other byte unchanged.
inline char AsciiLowerChar(char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

/// `S` with the ASCII letters A to Z made lower case; every other byte stays as it is.
inline std::string AsciiLower(std::string_view S) {
    std::string Result(S);
    for (char& C : Result)
        C = AsciiLowerChar(C);
    return Result;
}

/// `C` made upper case when it is one of the ASCII letters a to z; any other byte unchanged.
inline char AsciiUpperChar(char C) {
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
}

/// `S` with the ASCII letters a to z made upper case; every other byte stays as it is.
inline std::string AsciiUpper(std::string_view S) {
    std::string Result(S);
    for (char& C : Result)
        C = AsciiUpperChar(C);
    return Result;
}

}  // namespace marrowgate::platform
