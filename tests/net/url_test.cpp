#include "net/url.h"

#include <gtest/gtest.h>

namespace {

using tarvine::UrlParts;

struct ParseCase {
    const wchar_t* text;
    bool ok;
    UrlParts expected;  // compared only when ok
};

const ParseCase parse_cases[] = {
    {L"HTTP://Host.Example", true, {L"http", L"host.example", 0, L"/", L"", L"", L"", L""}},
    {L"http://h/a/b/c.php?x=1&y=/z", true, {L"http", L"h", 0, L"/a/b/", L"c.php", L"?x=1&y=/z", L"", L""}},
    {L"http://h?x=1", true, {L"http", L"h?x=1", 0, L"/", L"", L"", L"", L""}},
    {L"http://u:p:q@h/", true, {L"http", L"h", 0, L"/", L"", L"", L"u:p", L"q"}},
    {L"http://a@b@h/", true, {L"http", L"h", 0, L"/", L"", L"", L"a@b", L""}},
    {L"http://a@b:c@h/", true, {L"http", L"h", 0, L"/", L"", L"", L"a@b", L"c"}},
    {L"http://h:abc/", true, {L"http", L"h", 0, L"/", L"", L"", L"", L""}},
    {L"http://h:70000/", true, {L"http", L"h", 4464, L"/", L"", L"", L"", L""}},
    {L"http://h:8080x/f", true, {L"http", L"h", 8080, L"/", L"f", L"", L"", L""}},
    {L"http://h: +81/", true, {L"http", L"h", 81, L"/", L"", L"", L"", L""}},
    {L"http://h:-1/", true, {L"http", L"h", 65535, L"/", L"", L"", L"", L""}},
    // 32-bit saturation, whatever the width of long: LONG_MAX and LONG_MIN keep 0xFFFF and 0.
    {L"http://h:99999999999/", true, {L"http", L"h", 65535, L"/", L"", L"", L"", L""}},
    {L"http://h:-99999999999/", true, {L"http", L"h", 0, L"/", L"", L"", L"", L""}},
    {L"http://h:1:2/", true, {L"http", L"h", 1, L"/", L"", L"", L"", L""}},
    {L"http://h/a//b", true, {L"http", L"h", 0, L"/a//", L"b", L"", L"", L""}},
    {L"http://h///", true, {L"http", L"h", 0, L"///", L"", L"", L"", L""}},
    {L"http://h/dir/", true, {L"http", L"h", 0, L"/dir/", L"", L"", L"", L""}},
    {L"http://h/f?a?b", true, {L"http", L"h", 0, L"/", L"f", L"?a?b", L"", L""}},
    {L"http://h/?q", true, {L"http", L"h", 0, L"/", L"", L"?q", L"", L""}},
    {L"ftp://h/f", true, {L"ftp", L"h", 0, L"/", L"f", L"", L"", L""}},
    {L"://h/", true, {L"", L"h", 0, L"/", L"", L"", L"", L""}},
    {L"HtTpS://User:PassWord@HoSt:443/Dir/File.7z?Q=A", true,
     {L"https", L"host", 443, L"/Dir/", L"File.7z", L"?Q=A", L"User", L"PassWord"}},
    {L"http://\u00C4h/\u00DF f", true, {L"http", L"\u00C4h", 0, L"/", L"\u00DF f", L"", L"", L""}},
    {L"", false, {}},
    {L"http://:80/", false, {}},
    {L"http:///x", false, {}},
    {L"http://", false, {}},
    {L"http://u@/", false, {}},
    {L"h/x", false, {}},
    {L"http:/h/x", false, {}},
};

TEST(UrlParse, Table) {
    for (const ParseCase& c : parse_cases) {
        SCOPED_TRACE(testing::Message() << "url: " << testing::PrintToString(std::wstring(c.text)));
        UrlParts parts;
        ASSERT_EQ(tarvine::parse_url(c.text, parts), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(parts.scheme, c.expected.scheme);
        EXPECT_EQ(parts.host, c.expected.host);
        EXPECT_EQ(parts.port, c.expected.port);
        EXPECT_EQ(parts.path, c.expected.path);
        EXPECT_EQ(parts.file, c.expected.file);
        EXPECT_EQ(parts.query, c.expected.query);
        EXPECT_EQ(parts.user, c.expected.user);
        EXPECT_EQ(parts.password, c.expected.password);
    }
}

TEST(UrlParse, RefillsEveryFieldOfAReusedRecord) {
    UrlParts parts;
    ASSERT_TRUE(tarvine::parse_url(L"http://u:p@h:81/a/b?c", parts));
    ASSERT_TRUE(tarvine::parse_url(L"http://g", parts));
    EXPECT_EQ(tarvine::compose_url(parts), L"http://g/");
}

struct ComposeCase {
    UrlParts parts;
    const wchar_t* expected;
};

TEST(UrlCompose, Table) {
    const ComposeCase cases[] = {
        {{L"http", L"h", 80, L"/", L"f", L"?q", L"", L""}, L"http://h/f?q"},
        {{L"https", L"h", 443, L"/d/", L"", L"", L"", L""}, L"https://h/d/"},
        {{L"https", L"h", 80, L"/", L"", L"", L"", L""}, L"https://h:80/"},
        {{L"http", L"h", 443, L"/", L"", L"", L"", L""}, L"http://h:443/"},
        {{L"HTTP", L"h", 80, L"/", L"", L"", L"", L""}, L"HTTP://h:80/"},
        {{L"ftp", L"h", 0, L"/", L"", L"", L"", L""}, L"ftp://h/"},
        {{L"http", L"h", 0, L"/", L"", L"", L"u", L""}, L"http://u:@h/"},
        {{L"http", L"h", 0, L"/", L"", L"", L"", L"p"}, L"http://:p@h/"},
    };
    for (const ComposeCase& c : cases) EXPECT_EQ(tarvine::compose_url(c.parts), c.expected);
}

TEST(UrlCompose, ReassemblesWhatWasParsed) {
    for (const wchar_t* text : {L"http://h/a/b/c.php?x=1&y=/z", L"https://u:p@h:8443/d/f.7z", L"ftp://h/f",
                                L"http://h/a//b.7z", L"http://h//", L"://h///"}) {
        UrlParts parts;
        ASSERT_TRUE(tarvine::parse_url(text, parts));
        EXPECT_EQ(tarvine::compose_url(parts), text);
    }
}

struct ResolveCase {
    const wchar_t* base;
    const wchar_t* reference;
    const wchar_t* expected;
};

TEST(UrlResolve, Table) {
    const ResolveCase cases[] = {
        {L"http://host/dl/page.php?p=64", L"files/A.7z", L"http://host/dl/files/A.7z"},
        {L"http://host/dl/page.php?p=64", L"/files/A.7z", L"http://host/files/A.7z"},
        {L"http://host/dl/page.php?p=64", L"//mirror/A.7z", L"http://mirror/A.7z"},
        {L"http://host/dl/page.php?p=64", L"https://other/A.7z", L"https://other/A.7z"},
        {L"http://host/dl/page.php?p=64", L"../A.7z", L"http://host/dl/../A.7z"},
        {L"http://host/dl/page.php?p=64", L"files//A.7z", L"http://host/dl/files//A.7z"},
        {L"http://host/dl//page.php?p=64", L"A.7z", L"http://host/dl//A.7z"},
        {L"http://host/dl/page.php?p=64", L"?p=65", L"http://host/dl/?p=65"},
        {L"http://host/dl/page.php?p=64", L"go?to=x://y", L"go?to=x://y"},
        {L"http://h", L"/x", L"http://h/x"},
        {L"HTTP://H.Example/Dir/p", L"/x", L"HTTP://H.Example/x"},
        {L"HTTP://H.Example/Dir/p", L"x", L"http://h.example/Dir/x"},
        {L"HTTPS://H/p", L"//m/x", L"https://m/x"},
        {L"https://h:80/p", L"x", L"https://h:80/x"},
        {L"http://h:80/p", L"x", L"http://h/x"},
        {L"http://h:443/p", L"x", L"http://h:443/x"},
        {L"https://h:443/p", L"x", L"https://h/x"},
        {L"http://User@H/d/p", L"x", L"http://User:@h/d/x"},
        {L"http://User@H/d/p", L"/x", L"http://User@H/x"},
        {L"", L"x", L""},
        {L"http://h/", L"", L""},
        {L"not a url", L"x", L""},
        {L"http:///p", L"https://ok/x", L""},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.base)) << " + "
                                        << testing::PrintToString(std::wstring(c.reference)));
        EXPECT_EQ(tarvine::resolve_url(c.base, c.reference), c.expected);
    }
}

}  // namespace
