/*
 * Checks the api host, posts an error report to it as a form and judges the reply. SendReport is
 * the way in: it gets the address from ReportUrl, stops if that is empty, and passes the fields to
 * an IReportSender. TCurlReportSender is the libcurl transport and builds a fresh handle for each
 * post, so no connection state carries over. The transport only tells whether a reply came;
 * whether the report was accepted is decided from the reply text.
 */
#include "frame/ExceptReportSender.h"

#include <algorithm>
#include <cctype>
#include <curl/curl.h>
#include <memory>

namespace numsieve::ExceptReport {
namespace {

std::string Lower(std::string s) {
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The host part of "scheme://host[:port]/...".
std::string HostOf(const std::string& url) {
    std::size_t start = url.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? end : end - start);
    if (authority.find('@') != std::string::npos) return {}; // no credentials in the address
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

// curl may deliver one reply in several pieces, so each is appended. Returning less than was
// offered would abort the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

} // namespace

std::string ReportUrl(const std::string& apiHost) {
    if (apiHost.empty()) return {};
    const std::string lower = Lower(apiHost);
    const std::string host = Lower(HostOf(apiHost));
    if (host.empty()) return {};
    const bool https = lower.rfind("https://", 0) == 0;
    // The whole host is compared, so a longer name that merely begins with "localhost" does not
    // pass.
    const bool loopbackHttp = lower.rfind("http://", 0) == 0 &&
                              (host == "127.0.0.1" || host == "localhost" || host == "[::1]");
    if (!https && !loopbackHttp) return {};
    std::string url = apiHost;
    if (url.back() != '/') url += '/';
    return url + "bug/numsieve";
}

TCurlReportSender::TCurlReportSender(long timeoutSeconds, std::string caFile)
    : timeout_(timeoutSeconds), caFile_(std::move(caFile)) {
    // A static local runs the global initialisation once per process, even when several threads
    // create senders.
    static const bool init = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)init;
}

bool TCurlReportSender::PostForm(const std::string& url, const std::vector<TFormField>& fields,
                                 std::string& answer) {
    answer.clear();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return false;
    std::unique_ptr<curl_mime, void (*)(curl_mime*)> mime(curl_mime_init(curl.get()),
                                                          curl_mime_free);
    for (const TFormField& f : fields) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, f.Name.c_str());
        // The explicit length lets a value contain NUL bytes.
        curl_mime_data(part, f.Value.data(), f.Value.size());
    }
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile_.c_str());
    // Keeps curl from using signals for time-outs, which matters in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeout_);
    // Connecting gets at most 10 seconds of the total: a time-out of 20 gives 10, one of 5 gives
    // 5.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(timeout_, 10L));
    // The system's proxy (environment) holds, except for the local machine.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &CollectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    // An HTTP error status still counts as a reply here, as curl is not told to fail on it.
    return curl_easy_perform(c) == CURLE_OK;
}

bool SendReport(IReportSender& sender, const std::string& apiHost, const std::string& userId,
                const std::string& body) {
    const std::string url = ReportUrl(apiHost);
    if (url.empty()) return false;
    std::string answer;
    try {
        if (!sender.PostForm(url, {{"zv", userId}, {"mobile", ""}, {"body", body}}, answer))
            return false;
    } catch (...) {
        return false;
    }
    // The match is exact; even "ok" with a line break after it counts as not accepted.
    return answer == "ok";
}

} // namespace numsieve::ExceptReport
