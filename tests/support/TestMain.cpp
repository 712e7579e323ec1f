/*
 * Checks that the LC_NUMERIC locale in force after Qt's start-up matches the one
 * FLUXPORT_REQUIRE_LOCALE names, ending the test program with status 3 otherwise.
 */
#include "support/TestMain.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fluxport::testsupport {

void checkRequiredLocale()
{
    const char* wanted = std::getenv("FLUXPORT_REQUIRE_LOCALE");
    if (!wanted || !*wanted)
        return;
    // QCoreApplication has called setlocale(LC_ALL, "") by now.
    const char* actual = std::setlocale(LC_NUMERIC, nullptr);
    // Lowercases and drops hyphens, so "de_DE.UTF-8" and "de_DE.utf8" compare equal; a null
    // pointer gives an empty string.
    auto norm = [](const char* s) {
        std::string out;
        for (; s && *s; ++s)
            if (*s != '-')
                out += static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
        return out;
    };
    if (norm(actual) != norm(wanted)) {
        std::fprintf(stderr, "The locale %s is not installed (in force: %s). Run scripts/setup.\n",
                     wanted, actual ? actual : "(none)");
        std::exit(3);
    }
}

} // namespace fluxport::testsupport
