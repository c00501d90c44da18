// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/wayland/clipboard.h"

#include <fcntl.h>
#include <primary-selection-unstable-v1-client-protocol.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <string_view>

#include "console/model/paste_text.h"
#include "console/model/screen_text.h"

namespace console::wayland {

namespace {

// The text's types, the most telling first: a paste asks for the first the owner offers.
constexpr std::array<const char*, 5> text_types = {"text/plain;charset=utf-8", "UTF8_STRING",
                                                   "text/plain", "TEXT", "STRING"};

bool latin1(std::string_view type) {
    return type == "STRING";
}

std::string latin1_of(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) out += c <= 0xFF ? static_cast<char>(c) : '?';
    return out;
}

void nonblocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

// One selection of the seat, on either protocol: the offer it holds now, the source of the
// program's own copy, and the pipes under way.
class SeatClipboard::Channel {
public:
    enum class Protocol { core, primary };

    Channel(Protocol protocol, void* manager, wl_seat* seat);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    void offer(std::u32string text, std::uint32_t serial);
    void ask(std::uint64_t ticket);
    std::size_t watch(std::span<pollfd> into) const;
    std::optional<Pasted> handle(std::span<const pollfd> watched);
    std::optional<Clock::time_point> deadline() const;

private:
    // The protocols' events.
    void offered(void* offer);
    void offer_type(void* offer, const char* type);
    void selection(void* offer);
    void send(const char* type, int fd);
    void cancelled(void* source);

    void destroy_offer(void* offer);
    void destroy_source();
    std::optional<Pasted> finish();

    static const wl_data_device_listener data_device_listener;
    static const wl_data_offer_listener data_offer_listener;
    static const wl_data_source_listener data_source_listener;
    static const zwp_primary_selection_device_v1_listener primary_device_listener;
    static const zwp_primary_selection_offer_v1_listener primary_offer_listener;
    static const zwp_primary_selection_source_v1_listener primary_source_listener;

    Protocol protocol_;
    void* manager_;
    void* device_ = nullptr;
    std::map<void*, std::vector<std::string>> offers_;  // Each offer's text types.
    void* selection_ = nullptr;
    void* source_ = nullptr;
    std::u32string text_;  // The program's own copy, while its source is the selection.

    struct Reading {
        int fd = -1;
        std::uint64_t ticket = 0;
        PasteReader text;
        Clock::time_point deadline;
    };
    std::optional<Reading> reading_;
    struct Writing {
        int fd = -1;
        std::string bytes;
        std::size_t written = 0;
    };
    std::vector<Writing> writing_;
};

const wl_data_device_listener SeatClipboard::Channel::data_device_listener = {
    [](void* data, wl_data_device*, wl_data_offer* offer) {
        static_cast<Channel*>(data)->offered(offer);
    },
    // Drag and drop is not the program's: entering a surface with a drag offers nothing.
    [](void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer*) {
    },
    [](void*, wl_data_device*) {},
    [](void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {},
    [](void*, wl_data_device*) {},
    [](void* data, wl_data_device*, wl_data_offer* offer) {
        static_cast<Channel*>(data)->selection(offer);
    },
};
const wl_data_offer_listener SeatClipboard::Channel::data_offer_listener = {
    [](void* data, wl_data_offer* offer, const char* type) {
        static_cast<Channel*>(data)->offer_type(offer, type);
    },
    [](void*, wl_data_offer*, std::uint32_t) {},
    [](void*, wl_data_offer*, std::uint32_t) {},
};
const wl_data_source_listener SeatClipboard::Channel::data_source_listener = {
    [](void*, wl_data_source*, const char*) {},
    [](void* data, wl_data_source*, const char* type, std::int32_t fd) {
        static_cast<Channel*>(data)->send(type, fd);
    },
    [](void* data, wl_data_source* source) { static_cast<Channel*>(data)->cancelled(source); },
    [](void*, wl_data_source*) {},
    [](void*, wl_data_source*) {},
    [](void*, wl_data_source*, std::uint32_t) {},
};
const zwp_primary_selection_device_v1_listener SeatClipboard::Channel::primary_device_listener = {
    [](void* data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* offer) {
        static_cast<Channel*>(data)->offered(offer);
    },
    [](void* data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* offer) {
        static_cast<Channel*>(data)->selection(offer);
    },
};
const zwp_primary_selection_offer_v1_listener SeatClipboard::Channel::primary_offer_listener = {
    [](void* data, zwp_primary_selection_offer_v1* offer, const char* type) {
        static_cast<Channel*>(data)->offer_type(offer, type);
    },
};
const zwp_primary_selection_source_v1_listener SeatClipboard::Channel::primary_source_listener = {
    [](void* data, zwp_primary_selection_source_v1*, const char* type, std::int32_t fd) {
        static_cast<Channel*>(data)->send(type, fd);
    },
    [](void* data, zwp_primary_selection_source_v1* source) {
        static_cast<Channel*>(data)->cancelled(source);
    },
};

SeatClipboard::Channel::Channel(Protocol protocol, void* manager, wl_seat* seat)
    : protocol_(protocol), manager_(manager) {
    if (protocol_ == Protocol::core) {
        auto* device = wl_data_device_manager_get_data_device(
            static_cast<wl_data_device_manager*>(manager), seat);
        wl_data_device_add_listener(device, &data_device_listener, this);
        device_ = device;
    } else {
        auto* device = zwp_primary_selection_device_manager_v1_get_device(
            static_cast<zwp_primary_selection_device_manager_v1*>(manager), seat);
        zwp_primary_selection_device_v1_add_listener(device, &primary_device_listener, this);
        device_ = device;
    }
}

SeatClipboard::Channel::~Channel() {
    if (reading_) ::close(reading_->fd);
    for (const Writing& writing : writing_) ::close(writing.fd);
    while (!offers_.empty()) destroy_offer(offers_.begin()->first);
    destroy_source();
    if (protocol_ == Protocol::core) {
        auto* device = static_cast<wl_data_device*>(device_);
        if (wl_data_device_get_version(device) >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION)
            wl_data_device_release(device);
        else
            wl_data_device_destroy(device);
    } else {
        zwp_primary_selection_device_v1_destroy(
            static_cast<zwp_primary_selection_device_v1*>(device_));
    }
}

void SeatClipboard::Channel::offered(void* offer) {
    offers_[offer];
    if (protocol_ == Protocol::core)
        wl_data_offer_add_listener(static_cast<wl_data_offer*>(offer), &data_offer_listener, this);
    else
        zwp_primary_selection_offer_v1_add_listener(
            static_cast<zwp_primary_selection_offer_v1*>(offer), &primary_offer_listener, this);
}

void SeatClipboard::Channel::offer_type(void* offer, const char* type) {
    if (const auto found = offers_.find(offer); found != offers_.end() && type)
        found->second.emplace_back(type);
}

void SeatClipboard::Channel::selection(void* offer) {
    // Every other offer is past: the one of a drag that left, or the selection before.
    for (auto it = offers_.begin(); it != offers_.end();) {
        void* other = (it++)->first;
        if (other != offer) destroy_offer(other);
    }
    selection_ = offer;
}

void SeatClipboard::Channel::destroy_offer(void* offer) {
    if (protocol_ == Protocol::core)
        wl_data_offer_destroy(static_cast<wl_data_offer*>(offer));
    else
        zwp_primary_selection_offer_v1_destroy(static_cast<zwp_primary_selection_offer_v1*>(offer));
    offers_.erase(offer);
    if (selection_ == offer) selection_ = nullptr;
}

void SeatClipboard::Channel::destroy_source() {
    if (!source_) return;
    if (protocol_ == Protocol::core)
        wl_data_source_destroy(static_cast<wl_data_source*>(source_));
    else
        zwp_primary_selection_source_v1_destroy(
            static_cast<zwp_primary_selection_source_v1*>(source_));
    source_ = nullptr;
}

void SeatClipboard::Channel::offer(std::u32string text, std::uint32_t serial) {
    destroy_source();
    text_ = std::move(text);
    if (protocol_ == Protocol::core) {
        auto* source = wl_data_device_manager_create_data_source(
            static_cast<wl_data_device_manager*>(manager_));
        wl_data_source_add_listener(source, &data_source_listener, this);
        for (const char* type : text_types) wl_data_source_offer(source, type);
        wl_data_device_set_selection(static_cast<wl_data_device*>(device_), source, serial);
        source_ = source;
    } else {
        auto* source = zwp_primary_selection_device_manager_v1_create_source(
            static_cast<zwp_primary_selection_device_manager_v1*>(manager_));
        zwp_primary_selection_source_v1_add_listener(source, &primary_source_listener, this);
        for (const char* type : text_types) zwp_primary_selection_source_v1_offer(source, type);
        zwp_primary_selection_device_v1_set_selection(
            static_cast<zwp_primary_selection_device_v1*>(device_), source, serial);
        source_ = source;
    }
}

void SeatClipboard::Channel::send(const char* type, int fd) {
    // Written as the pipe takes it, in the poll; a reader that leaves makes the write fail
    // (SIGPIPE is ignored by the process), and the pipe is closed.
    nonblocking(fd);
    const std::string_view asked = type ? type : "";
    writing_.push_back({fd, latin1(asked) ? latin1_of(text_) : utf8_of(text_), 0});
}

void SeatClipboard::Channel::cancelled(void* source) {
    if (source == source_) {
        destroy_source();
        text_.clear();
    } else if (protocol_ == Protocol::core) {
        wl_data_source_destroy(static_cast<wl_data_source*>(source));
    } else {
        zwp_primary_selection_source_v1_destroy(
            static_cast<zwp_primary_selection_source_v1*>(source));
    }
}

void SeatClipboard::Channel::ask(std::uint64_t ticket) {
    if (reading_) {
        ::close(reading_->fd);
        reading_.reset();
    }
    if (!selection_) return;
    const std::vector<std::string>& offered = offers_[selection_];
    const auto type = std::find_first_of(
        text_types.begin(), text_types.end(), offered.begin(), offered.end(),
        [](const char* ours, const std::string& theirs) { return theirs == ours; });
    // An owner that offers no text (an image) pastes nothing.
    if (type == text_types.end()) return;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (protocol_ == Protocol::core)
        wl_data_offer_receive(static_cast<wl_data_offer*>(selection_), *type, pipe[1]);
    else
        zwp_primary_selection_offer_v1_receive(
            static_cast<zwp_primary_selection_offer_v1*>(selection_), *type, pipe[1]);
    // The compositor has its own copy of the pipe's end once the request went out, which the
    // window thread flushes before it sleeps.
    ::close(pipe[1]);
    const PasteEncoding encoding = latin1(*type) ? PasteEncoding::latin1 : PasteEncoding::utf8;
    reading_ = Reading{pipe[0], ticket, PasteReader(encoding), Clock::now() + patience};
}

std::size_t SeatClipboard::Channel::watch(std::span<pollfd> into) const {
    std::size_t count = 0;
    if (reading_ && count < into.size()) into[count++] = {reading_->fd, POLLIN, 0};
    for (const Writing& writing : writing_)
        if (count < into.size()) into[count++] = {writing.fd, POLLOUT, 0};
    return count;
}

std::optional<SeatClipboard::Pasted> SeatClipboard::Channel::finish() {
    Pasted pasted{reading_->ticket, reading_->text.characters()};
    ::close(reading_->fd);
    reading_.reset();
    return pasted;
}

std::optional<SeatClipboard::Pasted> SeatClipboard::Channel::handle(
    std::span<const pollfd> watched) {
    const auto ready = [&](int fd, short events) {
        for (const pollfd& p : watched)
            if (p.fd == fd && (p.revents & (events | POLLERR | POLLHUP))) return true;
        return false;
    };
    for (auto it = writing_.begin(); it != writing_.end();) {
        bool done = false;
        if (ready(it->fd, POLLOUT)) {
            const ssize_t wrote =
                ::write(it->fd, it->bytes.data() + it->written, it->bytes.size() - it->written);
            if (wrote > 0) it->written += static_cast<std::size_t>(wrote);
            done = it->written == it->bytes.size() || (wrote < 0 && errno != EAGAIN);
        }
        if (done) {
            ::close(it->fd);
            it = writing_.erase(it);
        } else {
            ++it;
        }
    }
    if (!reading_) return std::nullopt;
    if (!ready(reading_->fd, POLLIN)) {
        // An owner that has sent nothing for too long gives nothing.
        if (Clock::now() >= reading_->deadline) {
            ::close(reading_->fd);
            reading_.reset();
        }
        return std::nullopt;
    }
    for (;;) {
        char chunk[4096];
        const ssize_t got =
            ::read(reading_->fd, chunk, std::min(sizeof chunk, reading_->text.room()));
        if (got > 0) {
            reading_->deadline = Clock::now() + patience;
            if (reading_->text.take(std::string_view(chunk, static_cast<std::size_t>(got))))
                return finish();
            continue;
        }
        if (got == 0) return finish();  // The owner wrote all it had.
        if (errno == EAGAIN) return std::nullopt;
        return finish();
    }
}

std::optional<SeatClipboard::Clock::time_point> SeatClipboard::Channel::deadline() const {
    if (!reading_) return std::nullopt;
    return reading_->deadline;
}

SeatClipboard::SeatClipboard(wl_data_device_manager* data,
                             zwp_primary_selection_device_manager_v1* primary, wl_seat* seat) {
    if (data) clipboard_ = std::make_unique<Channel>(Channel::Protocol::core, data, seat);
    if (primary) primary_ = std::make_unique<Channel>(Channel::Protocol::primary, primary, seat);
}

SeatClipboard::~SeatClipboard() = default;

bool SeatClipboard::has(Which which) const {
    return (which == Which::clipboard ? clipboard_ : primary_) != nullptr;
}

void SeatClipboard::offer(Which which, std::u32string text, std::uint32_t serial) {
    if (Channel* channel = (which == Which::clipboard ? clipboard_ : primary_).get())
        channel->offer(std::move(text), serial);
}

void SeatClipboard::ask(Which which, std::uint64_t ticket) {
    if (Channel* channel = (which == Which::clipboard ? clipboard_ : primary_).get())
        channel->ask(ticket);
}

std::size_t SeatClipboard::watch(std::span<pollfd> into) const {
    std::size_t count = 0;
    for (const auto* channel : {clipboard_.get(), primary_.get()})
        if (channel) count += channel->watch(into.subspan(count));
    return count;
}

std::optional<SeatClipboard::Pasted> SeatClipboard::handle(std::span<const pollfd> watched) {
    std::optional<Pasted> pasted;
    for (auto* channel : {clipboard_.get(), primary_.get()})
        if (channel)
            if (std::optional<Pasted> got = channel->handle(watched)) pasted = std::move(got);
    return pasted;
}

std::optional<SeatClipboard::Clock::time_point> SeatClipboard::deadline() const {
    std::optional<Clock::time_point> soonest;
    for (const auto* channel : {clipboard_.get(), primary_.get()})
        if (channel)
            if (const auto at = channel->deadline(); at && (!soonest || *at < *soonest))
                soonest = at;
    return soonest;
}

}  // namespace console::wayland
