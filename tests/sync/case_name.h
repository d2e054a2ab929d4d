#ifndef QUORVEX_TESTS_SYNC_CASE_NAME_H
#define QUORVEX_TESTS_SYNC_CASE_NAME_H

#include <cctype>
#include <string>

// A table row's description as a test name: "two keys at row" ->
// "TwoKeysAtRow".
inline std::string CaseName(const std::string& what)
{
    std::string name;
    bool upper = true;
    for (char c : what) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name.empty() ? "Case" : name;
}

// For INSTANTIATE_TEST_SUITE_P over rows that have a `what`.
struct NameByWhat {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return CaseName(info.param.what);
    }
};

#endif
