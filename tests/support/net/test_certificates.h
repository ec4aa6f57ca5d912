// Certificates made with openssl at test time in a temporary folder (never kept): a
// test CA and server certificates for 127.0.0.1.
#pragma once

#include <string>

namespace testnet {

struct TestCertificates {
    std::string ca_file;               // the CA that only the tests trust
    std::string server_cert, server_key;        // signed by the CA for 127.0.0.1 and localhost
    std::string other_name_cert, other_name_key;  // signed by the CA for another name only
    std::string self_signed_cert, self_signed_key;  // for 127.0.0.1, signed by nobody trusted
};

// Made once per test process; null when openssl is missing (or in the Windows build).
const TestCertificates* test_certificates();

}  // namespace testnet
