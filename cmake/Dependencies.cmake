find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(PkgConfig REQUIRED)
# The Debian .pc file carries an older version number than the package: no version check.
pkg_check_modules(DUKTAPE REQUIRED IMPORTED_TARGET duktape)
find_package(OpenSSL REQUIRED)
find_package(CLI11 2.1 CONFIG REQUIRED)

# Asio ships no CMake file.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(asio INTERFACE)
target_include_directories(asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_HAS_CO_AWAIT=1)
target_link_libraries(asio INTERFACE Threads::Threads)

include(GoogleTest)
