#include "platform/trace/Trace.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <sys/syscall.h>

namespace {

// A registration as RegisterTraceGuidsW recorded it; copied out under the lock so the callback can
// run without it.
struct Provider {
    WMIDPREQUEST callback = nullptr;
    void* context = nullptr;
    GUID controlGuid;
    std::string name;
};

// One enablement of a provider, tied to it by name rather than by registration handle.
struct Logger {
    std::string providerName;
    UCHAR level = 0;
    ULONG flags = 0;
};

// Process-wide: the platform library is shared by the host and every plug-in.
struct TraceTables {
    std::mutex lock;
    std::map<TRACEHANDLE, Provider> providers;
    std::map<TRACEHANDLE, Logger> loggers;
    // Registration and logger handles come from this one counter, starting at 1, so they never
    // collide and 0 can mean "no logger".
    TRACEHANDLE nextHandle = 1;
    // Atomic because TraceMessage increments it after releasing the lock.
    std::atomic<std::uint32_t> sequence{0};
};

// Never destroyed: plug-ins unregister from their unload code, which may run after the
// process's static objects are gone.
TraceTables& Tables()
{
    static TraceTables& tables = *new TraceTables;
    return tables;
}

// Calls the provider's callback outside the lock: the callback reads the logger back through
// GetTraceEnableLevel and GetTraceEnableFlags.
ULONG SendControl(const Provider& provider, WMIDPREQUESTCODE code, TRACEHANDLE logger)
{
    // Only HistoricalContext and Guid are filled; the callback must read nothing else from the
    // header.
    WNODE_HEADER header;
    header.HistoricalContext = logger;
    header.Guid = provider.controlGuid;
    ULONG size = sizeof(header);
    return provider.callback(code, provider.context, &size, &header);
}

// Finds the provider of controlGuid; with a level, also makes a logger for it.
bool FindProvider(const GUID& controlGuid, Provider* found, TRACEHANDLE* registration)
{
    TraceTables& tables = Tables();
    std::lock_guard guard(tables.lock);
    // The map is ordered by handle, so when two registrations share a GUID the earliest one is
    // found.
    for (const auto& [handle, provider] : tables.providers) {
        if (provider.controlGuid == controlGuid) {
            *found = provider;
            *registration = handle;
            return true;
        }
    }
    return false;
}

TRACEHANDLE MakeLogger(const std::string& providerName, UCHAR level, ULONG flags)
{
    TraceTables& tables = Tables();
    std::lock_guard guard(tables.lock);
    // A fresh handle on every enable means a logger handle kept from an earlier enable no longer
    // matches any entry.
    const TRACEHANDLE logger = tables.nextHandle++;
    tables.loggers[logger] = Logger{providerName, level, flags};
    return logger;
}

void DropLoggersOf(const std::string& providerName)
{
    TraceTables& tables = Tables();
    std::lock_guard guard(tables.lock);
    // Matching is by name, so this removes the loggers of every registration that has the same
    // provider name.
    std::erase_if(tables.loggers, [&](const auto& entry) { return entry.second.providerName == providerName; });
}

} // namespace

// Example: XPSCHAIN_TRACE="ticket, filter" with provider "filter": "ticket" fails, the rest "
// filter" trims to "filter" and matches. An empty provider name is never selected, not even by
// "all".
bool TraceEnvironmentSelects(std::string_view providerName)
{
    const char* value = std::getenv("XPSCHAIN_TRACE");
    if (!value || providerName.empty())
        return false;
    std::string_view list(value);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        if (item == "all" || item == providerName)
            return true;
        // No comma left means this was the last item; empty items such as in "a,,b" are skipped.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

// The count and the registration array are ignored; only the callback, context, GUID and name are
// kept.
ULONG RegisterTraceGuidsW(WMIDPREQUEST callback, void* context, const GUID* controlGuid, ULONG,
                          TRACE_GUID_REGISTRATION*, const char* providerName, TRACEHANDLE* registration)
{
    if (!callback || !controlGuid || !registration)
        return ERROR_INVALID_PARAMETER;
    // A null name becomes empty, which the environment variable can never select.
    Provider provider{callback, context, *controlGuid, providerName ? providerName : ""};
    {
        TraceTables& tables = Tables();
        std::lock_guard guard(tables.lock);
        *registration = tables.nextHandle++;
        tables.providers[*registration] = provider;
    }
    if (TraceEnvironmentSelects(provider.name))
        SendControl(provider, WMI_ENABLE_EVENTS, MakeLogger(provider.name, kTraceLevelVerbose, kTraceAllFlags));
    return 0;
}

ULONG UnregisterTraceGuids(TRACEHANDLE registration)
{
    std::string name;
    {
        TraceTables& tables = Tables();
        std::lock_guard guard(tables.lock);
        const auto it = tables.providers.find(registration);
        if (it == tables.providers.end())
            return ERROR_INVALID_PARAMETER;
        name = it->second.name;
        tables.providers.erase(it);
    }
    // Called after the inner scope ends because DropLoggersOf takes the same non-recursive lock.
    DropLoggersOf(name);
    return 0;
}

TRACEHANDLE GetTraceLoggerHandle(void* buffer)
{
    // buffer is the WNODE_HEADER built by SendControl; a null buffer gives 0, the "no logger"
    // handle.
    return buffer ? static_cast<const WNODE_HEADER*>(buffer)->HistoricalContext : 0;
}

UCHAR GetTraceEnableLevel(TRACEHANDLE logger)
{
    TraceTables& tables = Tables();
    std::lock_guard guard(tables.lock);
    const auto it = tables.loggers.find(logger);
    // A dropped or unknown logger reads as level 0, so a provider holding a stale handle sees
    // tracing as off.
    return it == tables.loggers.end() ? 0 : it->second.level;
}

ULONG GetTraceEnableFlags(TRACEHANDLE logger)
{
    TraceTables& tables = Tables();
    std::lock_guard guard(tables.lock);
    const auto it = tables.loggers.find(logger);
    return it == tables.loggers.end() ? 0 : it->second.flags;
}

ULONG EnableTraceProvider(const GUID& controlGuid, UCHAR level, ULONG flags)
{
    Provider provider;
    TRACEHANDLE registration = 0;
    if (!FindProvider(controlGuid, &provider, &registration))
        return ERROR_NOT_FOUND;
    // Old loggers are dropped first, so after a re-enable only the newest handle produces output.
    DropLoggersOf(provider.name);
    return SendControl(provider, WMI_ENABLE_EVENTS, MakeLogger(provider.name, level, flags));
}

ULONG DisableTraceProvider(const GUID& controlGuid)
{
    Provider provider;
    TRACEHANDLE registration = 0;
    if (!FindProvider(controlGuid, &provider, &registration))
        return ERROR_NOT_FOUND;
    // The callback is told with logger 0 before the loggers go, so it can stop before its handle
    // becomes unknown.
    const ULONG result = SendControl(provider, WMI_DISABLE_EVENTS, 0);
    DropLoggersOf(provider.name);
    return result;
}

ULONG TraceMessage(TRACEHANDLE logger, ULONG messageFlags, const GUID* messageGuid, USHORT messageNumber,
                   const char* format, ...)
{
    if (!format)
        return ERROR_INVALID_PARAMETER;
    std::string providerName;
    {
        TraceTables& tables = Tables();
        std::lock_guard guard(tables.lock);
        const auto it = tables.loggers.find(logger);
        if (it == tables.loggers.end())
            return 0;
        providerName = it->second.providerName;
    }
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // Output longer than 1023 bytes is cut off, since vsnprintf always ends the buffer with a
    // terminator.
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);

    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "text" + std::string at -O3.
    std::string prefix = "[";
    prefix.append(providerName);
    if (messageFlags & TRACE_MESSAGE_SEQUENCE)
        prefix.append(" #").append(std::to_string(++Tables().sequence));
    if (messageFlags & TRACE_MESSAGE_TIMESTAMP) {
        // steady_clock counts from an unspecified start, so the value orders messages but is not a
        // wall-clock time.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch()).count();
        prefix.append(" t=").append(std::to_string(ms)).append("ms");
    }
    if (messageFlags & TRACE_MESSAGE_SYSTEMINFO)
        prefix.append(" pid=").append(std::to_string(getpid())).append(" tid=").append(std::to_string(syscall(SYS_gettid)));
    if ((messageFlags & TRACE_MESSAGE_GUID) && messageGuid)
        prefix.append(" ").append(FormatGuid(*messageGuid)).append("/").append(std::to_string(messageNumber));
    // One write per message so that messages of concurrent filters do not interleave.
    std::fprintf(stderr, "%s] %s\n", prefix.c_str(), text);
    return 0;
}
