#pragma once
// The installation's client id, kept in the machine-wide client store.
#include <string>

namespace numsieve {

// The client store file: common data folder + "zv/zv.user".
std::string ClientStoreFile();
// The client id: cached after the first success; read from the client store (view "zvprt",
// sys/ClientID), else the per-user identity (view "zvreg", sys/zv, made when missing), else a
// new one written to ClientID. Serialised across processes by the lock "ZV_DB_pid". Errors are
// swallowed; the id found so far is returned (possibly empty).
std::string GetClientID();
// Forgets the cached id.
void ClearClientID();

} // namespace numsieve
