// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/sway/sway_ipc.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace e2e {

namespace {

// Every message, either way: this magic, the payload's length and the message's type (both in
// the machine's byte order), then the payload.
constexpr char magic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::size_t header_size = sizeof magic + 8;
constexpr std::uint32_t run_command = 0, subscribe = 2, get_tree = 4;
// Events have the top bit set.
constexpr std::uint32_t event_bit = 0x80000000u;

void write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) throw std::system_error(errno, std::generic_category(), "sway IPC send");
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
}

void read_all(int fd, char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::recv(fd, bytes, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw std::runtime_error("sway's IPC connection ended");
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
}

}  // namespace

SwayIpc::SwayIpc(const std::filesystem::path& socket)
    : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket.string();
    if (fd_ < 0 || path.size() >= sizeof address.sun_path)
        throw std::runtime_error("no socket for sway's IPC at " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd_);
        throw std::system_error(error, std::generic_category(), "connect to " + path);
    }
}

SwayIpc::~SwayIpc() {
    ::close(fd_);
}

void SwayIpc::send(std::uint32_t type, const std::string& payload) {
    std::string message(magic, sizeof magic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    message += payload;
    write_all(fd_, message.data(), message.size());
}

std::pair<std::uint32_t, std::string> SwayIpc::receive() {
    char header[header_size];
    read_all(fd_, header, sizeof header);
    if (std::memcmp(header, magic, sizeof magic) != 0)
        throw std::runtime_error("sway's IPC answered without its magic");
    std::uint32_t length = 0, type = 0;
    std::memcpy(&length, header + sizeof magic, 4);
    std::memcpy(&type, header + sizeof magic + 4, 4);
    std::string payload(length, '\0');
    read_all(fd_, payload.data(), payload.size());
    return {type, payload};
}

std::string SwayIpc::answer(std::uint32_t type) {
    for (;;) {
        auto [got, payload] = receive();
        if (got == type) return payload;
        if (!(got & event_bit)) throw std::runtime_error("sway's IPC answered another request");
    }
}

std::string SwayIpc::command(const std::string& commands) {
    send(run_command, commands);
    const nlohmann::json results = nlohmann::json::parse(answer(run_command));
    std::string errors;
    for (const nlohmann::json& result : results)
        if (!result.value("success", false))
            errors += (errors.empty() ? "" : "; ") + result.value("error", std::string("failed"));
    return errors;
}

nlohmann::json SwayIpc::tree() {
    send(get_tree, "");
    return nlohmann::json::parse(answer(get_tree));
}

void SwayIpc::subscribe_to_windows() {
    send(subscribe, R"(["window"])");
    if (!nlohmann::json::parse(answer(subscribe)).value("success", false))
        throw std::runtime_error("sway refused to tell its window events");
}

void SwayIpc::drain() {
    // Only that an event came matters: the waits look at the tree or the screen again.
    char events[4096];
    while (::recv(fd_, events, sizeof events, MSG_DONTWAIT) > 0) {
    }
}

}  // namespace e2e
