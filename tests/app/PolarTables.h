#pragma once
// Two polar files compared by Python, as a user's own tool would read them.
#include "support/ShellCommand.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

namespace programrun {

// The largest difference between the speeds of two polar files, each speed
// of the first times `factor`; "False" first when their axes or shapes
// differ.
inline std::pair<std::string, double> PolarDifference(const std::filesystem::path& from,
                                                      const std::filesystem::path& to, double factor)
{
    const std::string script =
        "import sys\n"
        "def table(p):\n"
        "    rows = [r.split('\\t') for r in open(p, newline='').read().splitlines() if r]\n"
        "    return rows[0][1:], [(float(r[0]), [float(c) for c in r[1:]]) for r in rows[1:]]\n"
        "h0, t0 = table(sys.argv[1]); h1, t1 = table(sys.argv[2]); f = float(sys.argv[3])\n"
        "same = [float(x) for x in h0] == [float(x) for x in h1] and [a for a, _ in t0] == [a for a, _ in t1]\n"
        "worst = max(abs(b - a * f) for (_, r0), (_, r1) in zip(t0, t1) for a, b in zip(r0, r1))\n"
        "print(same and len(t0) == len(t1), '%.4f' % worst)\n";
    const auto out = CommandOutputWithInput(
        "/usr/bin/python3 - '" + from.string() + "' '" + to.string() + "' " + std::to_string(factor), script);
    std::pair<std::string, double> result{"", 1e9};
    if (out) {
        std::istringstream in(*out);
        in >> result.first >> result.second;
    }
    return result;
}

} // namespace programrun
