/*
 * Builds a small certificate set in a temporary folder by running the openssl command-line tool,
 * once per test process: a CA, two leaf certificates it signs for different names, and one
 * self-signed certificate. test_certificates() holds two function-local statics, the folder and
 * the result, so the work happens on the first call only and later calls get the same pointer.
 * make() writes the extension files, runs the commands in order and returns null as soon as one
 * fails. The folder object deletes everything when the program ends.
 */
#include "support/net/test_certificates.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace testnet {

namespace {

// Removes the folder with the keys when the test program ends.
struct Folder {
    std::filesystem::path path;
    // Runs during static destruction at exit; the error_code overload keeps a failed removal from
    // throwing there.
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The cd makes every relative file name in `command` land in `folder`, timeout bounds each step to
// 60 seconds, and all output is appended to openssl.log in the same folder; success means the
// whole shell line exited with 0.
bool run(const std::filesystem::path& folder, const std::string& command) {
    const std::string line = "cd '" + folder.string() + "' && timeout 60 " + command + " >>openssl.log 2>&1";
    return std::system(line.c_str()) == 0;
}

void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

std::unique_ptr<TestCertificates> make(const std::filesystem::path& folder) {
    // P-256 EC keys; -nodes leaves the private keys unencrypted so a server can load them without
    // a passphrase.
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    write(folder / "server.ext",
          "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n"
          "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    write(folder / "other.ext",
          "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n"
          "subjectAltName=DNS:other.example\n");
    // The CA must come first because both signing steps read ca.pem and ca.key; && stops at the
    // first failing command, so later files may simply not exist.
    const bool ok =
        run(folder, "openssl req -x509 " + key + " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Tarvine Test CA' "
                    "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign") &&
        run(folder, "openssl req " + key + " -keyout server.key -out server.csr -subj '/CN=127.0.0.1'") &&
        run(folder, "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
                    "-extfile server.ext -out server.pem") &&
        run(folder, "openssl req " + key + " -keyout other.key -out other.csr -subj '/CN=other.example'") &&
        run(folder, "openssl x509 -req -in other.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
                    "-extfile other.ext -out other.pem") &&
        run(folder, "openssl req -x509 " + key + " -keyout self.key -out self.pem -days 2 -subj '/CN=127.0.0.1' "
                    "-addext subjectAltName=IP:127.0.0.1,DNS:localhost");
    if (!ok) return nullptr;
    auto certificates = std::make_unique<TestCertificates>();
    certificates->ca_file = (folder / "ca.pem").string();
    certificates->server_cert = (folder / "server.pem").string();
    certificates->server_key = (folder / "server.key").string();
    certificates->other_name_cert = (folder / "other.pem").string();
    certificates->other_name_key = (folder / "other.key").string();
    certificates->self_signed_cert = (folder / "self.pem").string();
    certificates->self_signed_key = (folder / "self.key").string();
    return certificates;
}

}  // namespace

const TestCertificates* test_certificates() {
    // Declared before `certificates`, so it is destroyed after it: the folder is removed only once
    // the paths pointing into it are gone.
    static Folder folder{std::filesystem::temp_directory_path() / ("tarvine-test-pki-" + std::to_string(getpid()))};
    static const std::unique_ptr<TestCertificates> certificates = [] {
        std::error_code ignored;
        // Clears anything left in a folder of the same name before the keys are made again.
        std::filesystem::remove_all(folder.path, ignored);
        std::filesystem::create_directories(folder.path);
        return make(folder.path);
    }();
    return certificates.get();
}

}  // namespace testnet
