#pragma once
// Sending an error report to the api host: a multipart form POST to "bug/numsieve" with the
// fields "zv" (user id), "mobile" (empty) and "body" (the report, UTF-8). The transport is an
// interface; the running program uses libcurl.
#include <string>
#include <vector>

namespace numsieve::ExceptReport {

struct TFormField {
    std::string Name;
    std::string Value;
};

class IReportSender {
public:
    virtual ~IReportSender() = default;
    // Posts the fields as multipart/form-data; true when a reply came, with its body in answer.
    virtual bool PostForm(const std::string& url, const std::vector<TFormField>& fields,
                          std::string& answer) = 0;
};

// libcurl: HTTPS with the peer's certificate and host name checked against the system's
// certificate store (or caFile when given), no redirects, a time-out for the whole transfer.
class TCurlReportSender : public IReportSender {
public:
    explicit TCurlReportSender(long timeoutSeconds = 20, std::string caFile = {});
    bool PostForm(const std::string& url, const std::vector<TFormField>& fields,
                  std::string& answer) override;

private:
    long timeout_;
    std::string caFile_;
};

// The report address on the api host, or empty when the host is empty or not usable: only
// https addresses, and plain http to the loopback interface (a local test server).
std::string ReportUrl(const std::string& apiHost);

// Sends the report; true when the server answered "ok". Nothing is sent when ReportUrl is
// empty. Errors of the transfer are swallowed.
bool SendReport(IReportSender& sender, const std::string& apiHost, const std::string& userId,
                const std::string& body);

} // namespace numsieve::ExceptReport
