#pragma once
// Numbered file names "stem - N.ext" in a folder: the highest N in use, so
// that a new file can take N + 1.
#include <string>
#include <string_view>
#include <vector>

// The largest N of the names whose extension (after the last ".") is
// exactly `extension` and which begin with `stem`: the ".ext" and the stem
// cut off, then the three characters of " - ", then the leading decimal
// number. Names with nothing after the stem, with a remainder of three
// characters or fewer, without a digit there or with a number beyond int
// take no part. 0 when none does.
int HighestNumberAfterStem(const std::vector<std::string>& names, std::string_view stem, std::string_view extension);
