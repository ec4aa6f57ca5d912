/*
 * Turns an HTTP status code into the text HttpClient shows in its bad-response error: the code's
 * digits, then the table's phrase when the code has a row.
 */
#include <algorithm>
#include <iterator>

#include "net/http_client.h"

namespace tarvine {

namespace {

struct StatusText {
    std::uint32_t code;
    const wchar_t* text;
};

// Holds only these codes: any other code, such as 200 or 306, gets no phrase and stays a bare
// number.
constexpr StatusText status_texts[] = {
    {300, L"Server couldn't decide what to return"},
    {301, L"Object permanently moved"},
    {302, L"Object temporarily moved"},
    {303, L"Redirection w/ new access method"},
    {304, L"If-modified-since was not modified"},
    {305, L"Redirection to proxy, location header specifies proxy to use"},
    {307, L"HTTP/1.1: keep same verb"},
    {400, L"Invalid syntax"},
    {401, L"Access denied"},
    {402, L"Payment required"},
    {403, L"Request forbidden"},
    {404, L"Object not found"},
    {405, L"Method is not allowed"},
    {406, L"No response acceptable to client found"},
    {407, L"Proxy authentication required"},
    {408, L"Server timed out waiting for request"},
    {409, L"User should resubmit with more info"},
    {410, L"The resource is no longer available"},
    {411, L"The server refused to accept request w/o a length"},
    {412, L"Precondition given in request failed"},
    {413, L"Request entity was too large"},
    {414, L"Request URI too long"},
    {415, L"Unsupported media type"},
    {449, L"Retry after doing the appropriate action"},
    {500, L"Internal server error"},
    {501, L"Required not supported"},
    {502, L"Error response received from gateway"},
    {503, L"Temporarily overloaded"},
    {504, L"Timed out waiting for gateway"},
    {505, L"HTTP version not supported"},
};

}  // namespace

std::wstring HttpClient::status_text(std::uint32_t code) {
    std::wstring text = std::to_wstring(code);
    // A linear search that stops at the first row with the same code; each code has one row, so
    // the order of the rows does not change the result.
    const auto row = std::find_if(std::begin(status_texts), std::end(status_texts),
                                  [code](const StatusText& s) { return s.code == code; });
    // Example: 404 gives "404 Object not found"; 418 finds no row and gives "418".
    if (row != std::end(status_texts)) {
        text += L' ';
        text += row->text;
    }
    return text;
}

}  // namespace tarvine
