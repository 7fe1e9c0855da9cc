#include "platform/desktop/DesktopProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>

extern char** environ;

namespace {

struct LanguageEntry {
    std::string_view locale;  // language, or language_TERRITORY when the territory matters
    LANGID id;
};

constexpr LanguageEntry kLanguages[] = {
    {"en_GB", 2057}, {"en", 1033},  {"de", 1031},    {"fr_CA", 3084}, {"fr", 1036},    {"es", 3082},
    {"it", 1040},    {"nl", 1043},  {"pt_BR", 1046}, {"pt", 2070},    {"ja", 1041},    {"ko", 1042},
    {"zh_TW", 1028}, {"zh", 2052},  {"ru", 1049},    {"pl", 1045},    {"sv", 1053},    {"da", 1030},
    {"fi", 1035},    {"nb", 1044},  {"cs", 1029},    {"hu", 1038},    {"tr", 1055},    {"el", 1032},
};

const char* UserLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "";
}

} // namespace

LANGID GetSystemDefaultLangID()
{
    std::string_view locale = UserLocale();
    locale = locale.substr(0, locale.find_first_of(".@"));
    for (const LanguageEntry& entry : kLanguages) {
        // A territory entry matches the whole name, a language entry its language part.
        const std::string_view language = locale.substr(0, locale.find('_'));
        if (entry.locale == locale || entry.locale == language)
            return entry.id;
    }
    return 1033;
}

HRESULT RunProgramAndWait(const std::string& path, const std::vector<std::string>& arguments, int* exitStatus)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The caller may block or catch signals (a host leaves them to a watcher thread); the program
    // starts with none blocked and every signal at its default.
    posix_spawnattr_t attributes;
    if (const int error = posix_spawnattr_init(&attributes); error != 0)
        return HresultFromErrno(error);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int error = posix_spawn(&child, path.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return HresultFromErrno(error);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return HresultFromErrno(errno);
    }
    if (exitStatus)
        *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return S_OK;
}
