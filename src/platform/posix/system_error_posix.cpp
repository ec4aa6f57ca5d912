// Descriptions of the Windows error codes that the POSIX layer reports, in the
// words Windows uses for them.
#include "platform/system_error.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

// Pairs a Windows error code with its message text; every text in both tables ends in \r\n.
struct Description {
    std::uint32_t code;
    const wchar_t* text;
};

// Codes described whatever module is passed, and searched first. They are Win32 codes, two
// connection codes, and three HRESULT values stored as their unsigned 32-bit form.
constexpr Description system_table[] = {
    {0, L"The operation completed successfully.\r\n"},
    {1, L"Incorrect function.\r\n"},
    {2, L"The system cannot find the file specified.\r\n"},
    {3, L"The system cannot find the path specified.\r\n"},
    {4, L"The system cannot open the file.\r\n"},
    {5, L"Access is denied.\r\n"},
    {6, L"The handle is invalid.\r\n"},
    {8, L"Not enough memory resources are available to process this command.\r\n"},
    {14, L"Not enough memory resources are available to complete this operation.\r\n"},
    {17, L"The system cannot move the file to a different disk drive.\r\n"},
    {18, L"There are no more files.\r\n"},
    {19, L"The media is write protected.\r\n"},
    {23, L"Data error (cyclic redundancy check).\r\n"},
    {31, L"A device attached to the system is not functioning.\r\n"},
    {32, L"The process cannot access the file because it is being used by another process.\r\n"},
    {38, L"Reached the end of the file.\r\n"},
    {50, L"The request is not supported.\r\n"},
    {80, L"The file exists.\r\n"},
    {87, L"The parameter is incorrect.\r\n"},
    {112, L"There is not enough space on the disk.\r\n"},
    {122, L"The data area passed to a system call is too small.\r\n"},
    {123, L"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {126, L"The specified module could not be found.\r\n"},
    {127, L"The specified procedure could not be found.\r\n"},
    {145, L"The directory is not empty.\r\n"},
    {161, L"The specified path is invalid.\r\n"},
    {183, L"Cannot create a file when that file already exists.\r\n"},
    {206, L"The filename or extension is too long.\r\n"},
    {267, L"The directory name is invalid.\r\n"},
    {1223, L"The operation was canceled by the user.\r\n"},
    {10060, L"A connection attempt failed because the connected party did not properly respond after a "
            L"period of time, or established connection failed because connected host has failed to "
            L"respond.\r\n"},
    {10061, L"No connection could be made because the target machine actively refused it.\r\n"},
    {0x80004001, L"Not implemented\r\n"},
    {0x80004004, L"Operation aborted\r\n"},
    {0x80004005, L"Unspecified error\r\n"},
};

// Codes in the 12000 range, consulted only when the caller passes the HTTP message module. For
// example, 12002 with any other module yields an empty string.
constexpr Description http_table[] = {
    {12001, L"No more handles could be generated at this time.\r\n"},
    {12002, L"The operation timed out\r\n"},
    {12004, L"An internal error occurred in the HTTP transport.\r\n"},
    {12005, L"The URL is invalid.\r\n"},
    {12006, L"The URL does not use a recognized protocol.\r\n"},
    {12007, L"The server name or address could not be resolved\r\n"},
    {12015, L"The login attempt failed.\r\n"},
    {12017, L"The operation was canceled\r\n"},
    {12019, L"The requested operation cannot be carried out because the handle supplied is not in the correct state.\r\n"},
    {12029, L"A connection with the server could not be established\r\n"},
    {12030, L"The connection with the server was terminated abnormally\r\n"},
    {12037, L"The date in the certificate is invalid or has expired\r\n"},
    {12038, L"The host name in the certificate is invalid or does not match\r\n"},
    {12150, L"The requested header could not be located\r\n"},
    {12152, L"The server returned an invalid or unrecognized response\r\n"},
    {12156, L"The redirection failed because either the scheme changed or all attempts made to redirect failed\r\n"},
    {12157, L"An error occurred in the secure channel support\r\n"},
    {12175, L"A security error occurred\r\n"},
};

// A linear search, so the tables need not stay sorted when entries are added; with a duplicate
// code the earlier entry wins.
template <std::size_t N>
const wchar_t* find(const Description (&table)[N], std::uint32_t code) {
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [code](const Description& d) { return d.code == code; });
    // Null for a missing code, which lets describe_system_error fall through to the next table or
    // to the empty result.
    return it == std::end(table) ? nullptr : it->text;
}

// Any distinct address serves as the handle of the HTTP message table.
constexpr char http_messages_tag = 0;

}  // namespace

// The system table is always tried first, so a code placed in both tables would get the system
// text. An unknown code gives an empty string rather than a generic message.
std::wstring describe_system_error(std::uint32_t code, MessageModule module) {
    if (const wchar_t* text = find(system_table, code)) return text;
    // Only the address is compared, never the tag's value, so a null module or any other module
    // skips the HTTP table.
    if (module == &http_messages_tag)
        if (const wchar_t* text = find(http_table, code)) return text;
    return {};
}

// Every call returns the same address, so each handle obtained here matches the check in
// describe_system_error.
MessageModule http_message_module() { return &http_messages_tag; }

}  // namespace platform
