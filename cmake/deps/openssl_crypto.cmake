# OpenSSL's libcrypto (Debian's libssl-dev) for the POSIX platform layer: the proxy
# password is sealed with AES-256-GCM there (Windows uses CryptProtectData instead), and
# pinned downloads are hashed with SHA-256 (Windows: CNG).
if(NOT WIN32)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  # Deferred: the platform layer's target is made later, in src/.
  cmake_language(DEFER CALL target_link_libraries tarvine_platform PUBLIC OpenSSL::Crypto)
endif()
