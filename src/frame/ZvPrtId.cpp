/*
 * Finds or makes the client id and caches it for the process. A mutex orders the threads and the
 * named lock orders the processes, so two first runs do not each write an id of their own. An id
 * found in the per-user view is returned but not copied to ClientID.
 */
#include "frame/ZvPrtId.h"

#include "frame/DbIni.h"
#include "frame/GenId.h"
#include "frame/NamedLock.h"
#include "frame/ZvUtils.h"

#include <algorithm>
#include <mutex>

namespace numsieve {
namespace {

std::mutex g_mutex;
std::string g_clientId;

std::string LowerGuid() {
    std::string g = NewGuid();
    // Drops the braces, leaving 36 characters.
    g = g.substr(1, g.size() - 2);
    std::transform(g.begin(), g.end(), g.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return g;
}

} // namespace

std::string ClientStoreFile() {
    return CommonAppDataFolder() + "zv/zv.user";
}

std::string GetClientID() {
    std::lock_guard<std::mutex> guard(g_mutex);
    if (!g_clientId.empty()) return g_clientId;
    TNamedLock lock("ZV_DB_pid");
    std::string id;
    try {
        TDbIni store(ClientStoreFile());
        auto ini = store.CreateIniFile("zvprt");
        id = ini->ReadString("sys", "ClientID", "");
        if (id.empty()) {
            // The per-user identity, kept beside the client id.
            auto user = store.CreateIniFile("zvreg");
            id = user->ReadString("sys", "zv", "");
            if (id.empty()) {
                std::string made = LowerGuid();
                user->WriteString("sys", "zv", made);
                // Set only after the write went through: if it throws, id stays empty and an
                // unsaved identity is not returned.
                id = made;
            }
        }
        if (id.empty()) {
            std::string made = LowerGuid();
            ini->WriteString("sys", "ClientID", made);
            id = made;
        }
    } catch (...) {
    }
    // An empty id counts as not cached, so the next call tries the store again.
    g_clientId = id;
    return id;
}

void ClearClientID() {
    std::lock_guard<std::mutex> guard(g_mutex);
    g_clientId.clear();
}

} // namespace numsieve
