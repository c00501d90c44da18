// SPDX-License-Identifier: GPL-2.0-or-later
// The driver's eyes on a compositor that casts its output to PipeWire (mutter's screen cast,
// kwin's screencast): a stream of the cast's node, each of whose new buffers is a new picture
// of the output, since a compositor sends one only once it has drawn something new there.
//   pipewire_screen FD NODE
// reads the node NODE of the PipeWire daemon of XDG_RUNTIME_DIR, and links its own stream to it:
// no session manager runs to do that. It speaks the driver's screen copy language on FD (a
// sequenced-packet socket, one message a line): "copy" asks for the next picture; the first is
// the newest the stream has given, or else the first it gives, and each later one the first
// buffer after the picture before. Before the first picture the helper sends "buffer WIDTH
// HEIGHT STRIDE FORMAT" (wl_shm's or DRM's code of the 32-bit format) with the shared memory
// the pictures land in, then "ready 0" for each, or "failed" when the stream changed its size.
// The helper does not touch the memory again until it is asked for the next picture. It ends
// when the driver closes FD, or with 1 when the stream or the daemon goes away.
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/utils/result.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "screen_link.h"

namespace {

// The 32-bit formats the driver reads, with its codes for them: red above green above blue in a
// little-endian word (wl_shm's XRGB and ARGB) or the other way round (DRM's XBGR and ABGR).
struct Format {
    spa_video_format pipewire;
    unsigned driver;
};
constexpr Format formats[] = {{SPA_VIDEO_FORMAT_BGRx, 1},
                              {SPA_VIDEO_FORMAT_BGRA, 0},
                              {SPA_VIDEO_FORMAT_RGBx, 0x34324258},
                              {SPA_VIDEO_FORMAT_RGBA, 0x34324241}};

struct Screen {
    int driver = -1;
    std::uint32_t node = 0;
    pw_main_loop* loop = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    pw_proxy* link = nullptr;
    spa_hook stream_listener{};
    spa_hook core_listener{};
    int status = 0;

    // The stream's pictures as negotiated.
    std::uint32_t width = 0, height = 0;
    unsigned format = 0;
    // The newest picture not yet handed to the driver, and whether the driver waits for one.
    std::vector<unsigned char> newest;
    bool unseen = false;
    bool asked = false;
    screen_link::Pictures pictures;
};

void fail(Screen& screen, const char* why) {
    std::fprintf(stderr, "pipewire_screen: %s\n", why);
    screen.status = 1;
    pw_main_loop_quit(screen.loop);
}

// Hands the newest picture to the driver, if it waits for one and one is there.
void deliver(Screen& screen) {
    if (!screen.asked || !screen.unseen) return;
    if (!screen.pictures.shared() &&
        !screen.pictures.share(screen.driver, screen.width, screen.height, screen.format))
        return fail(screen, "cannot share the pictures");
    screen.pictures.copy(screen.newest.data(), screen.pictures.row());
    screen.asked = false;
    screen.unseen = false;
    if (!screen_link::tell(screen.driver, "ready 0")) pw_main_loop_quit(screen.loop);
}

void on_process(void* data) {
    auto* screen = static_cast<Screen*>(data);
    // Only the newest of the buffers waiting matters; the others go back at once.
    pw_buffer* newest = nullptr;
    for (pw_buffer* buffer; (buffer = pw_stream_dequeue_buffer(screen->stream));) {
        if (newest) pw_stream_queue_buffer(screen->stream, newest);
        newest = buffer;
    }
    if (!newest) return;
    const spa_buffer* buffer = newest->buffer;
    const auto* header = static_cast<const spa_meta_header*>(
        spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
    const spa_data& plane = buffer->datas[0];
    // A buffer without pixels (a cursor's move alone, or a frame the compositor marks corrupt)
    // shows nothing new.
    const bool pixels = plane.data && plane.chunk->size > 0 &&
                        !(plane.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) &&
                        !(header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED));
    if (pixels && screen->width) {
        const auto* from = static_cast<const unsigned char*>(plane.data) + plane.chunk->offset;
        const std::size_t row = std::size_t{screen->width} * 4;
        const auto stride = static_cast<std::size_t>(plane.chunk->stride);
        screen->newest.resize(row * screen->height);
        for (std::uint32_t y = 0; y < screen->height; ++y)
            std::memcpy(screen->newest.data() + y * row, from + y * stride, row);
        screen->unseen = true;
    }
    pw_stream_queue_buffer(screen->stream, newest);
    deliver(*screen);
}

// The stream's buffers once its format is known: in memory this process can map (no GPU here),
// one plane, with the header that marks a corrupt frame.
void on_param_changed(void* data, std::uint32_t id, const spa_pod* param) {
    auto* screen = static_cast<Screen*>(data);
    if (!param || id != SPA_PARAM_Format) return;
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0) return fail(*screen, "no raw video");
    unsigned format = 0;
    bool known = false;
    for (const Format& each : formats)
        if (each.pipewire == info.format) format = each.driver, known = true;
    if (!known) return fail(*screen, "the stream's format is not one of 32 bits a pixel");
    if (screen->pictures.shared() && !screen->pictures.fits(info.size.width, info.size.height)) {
        screen_link::tell(screen->driver, "failed");
        return fail(*screen, "the stream changed its size");
    }
    screen->width = info.size.width;
    screen->height = info.size.height;
    screen->format = format;

    std::uint8_t memory[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(memory, sizeof memory);
    const spa_pod* params[2];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, 16), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
        SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
        SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
    pw_stream_update_params(screen->stream, params, 2);
}

// The stream's node exists once it is paused the first time: then the helper links the cast's
// node to it, as a session manager would.
void on_state_changed(void* data, pw_stream_state, pw_stream_state state, const char* error) {
    auto* screen = static_cast<Screen*>(data);
    if (state == PW_STREAM_STATE_ERROR) return fail(*screen, error ? error : "stream error");
    if (state == PW_STREAM_STATE_UNCONNECTED) return fail(*screen, "the stream was disconnected");
    if (state != PW_STREAM_STATE_PAUSED || screen->link) return;
    const std::string output = std::to_string(screen->node);
    const std::string input = std::to_string(pw_stream_get_node_id(screen->stream));
    pw_properties* properties =
        pw_properties_new(PW_KEY_LINK_OUTPUT_NODE, output.c_str(), PW_KEY_LINK_INPUT_NODE,
                          input.c_str(), PW_KEY_OBJECT_LINGER, "false", nullptr);
    screen->link = static_cast<pw_proxy*>(
        pw_core_create_object(screen->core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK,
                              &properties->dict, 0));
    pw_properties_free(properties);
    if (!screen->link) fail(*screen, "cannot link the streams");
}

void on_core_error(void* data, std::uint32_t id, int, int result, const char* message) {
    auto* screen = static_cast<Screen*>(data);
    std::fprintf(stderr, "pipewire_screen: object %u: %s (%s)\n", id, message,
                 spa_strerror(result));
    if (id == PW_ID_CORE || result == -EPIPE) fail(*screen, "the daemon went away");
}

void on_driver(void* data, int fd, std::uint32_t mask) {
    auto* screen = static_cast<Screen*>(data);
    char request[64];
    const ssize_t got = (mask & SPA_IO_IN) ? ::recv(fd, request, sizeof request, 0) : 0;
    if (got <= 0) {
        pw_main_loop_quit(screen->loop);
        return;
    }
    if (std::string_view(request, static_cast<std::size_t>(got)) != "copy")
        return fail(*screen, "the driver asked for something unknown");
    screen->asked = true;
    deliver(*screen);
}

// The listeners, the events the helper does not take left empty.
pw_stream_events stream_events() {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = on_state_changed;
    events.param_changed = on_param_changed;
    events.process = on_process;
    return events;
}

pw_core_events core_events() {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.error = on_core_error;
    return events;
}

// The formats the helper takes: raw video in any of the driver's formats, of any size and rate.
const spa_pod* format_offer(spa_pod_builder& builder) {
    const spa_rectangle smallest = SPA_RECTANGLE(1, 1), largest = SPA_RECTANGLE(16384, 16384),
                        usual = SPA_RECTANGLE(1280, 1024);
    const spa_fraction none = SPA_FRACTION(0, 1), most = SPA_FRACTION(1000, 1),
                       usual_rate = SPA_FRACTION(60, 1);
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&usual, &smallest, &largest),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&none, &none, &most),
        SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&usual_rate, &none, &most)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pipewire_screen FD NODE\n");
        return 2;
    }
    Screen screen;
    screen.driver = std::atoi(argv[1]);
    screen.node = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    pw_init(&argc, &argv);
    screen.loop = pw_main_loop_new(nullptr);
    pw_context* context = pw_context_new(pw_main_loop_get_loop(screen.loop), nullptr, 0);
    screen.core = context ? pw_context_connect(context, nullptr, 0) : nullptr;
    if (!screen.core) {
        std::fprintf(stderr, "pipewire_screen: no PipeWire daemon\n");
        return 1;
    }
    const pw_core_events core_listener = core_events();
    pw_core_add_listener(screen.core, &screen.core_listener, &core_listener, &screen);
    screen.stream =
        pw_stream_new(screen.core, "driver-screen",
                      pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                        "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    const pw_stream_events stream_listener = stream_events();
    pw_stream_add_listener(screen.stream, &screen.stream_listener, &stream_listener, &screen);
    std::uint8_t memory[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(memory, sizeof memory);
    const spa_pod* offer = format_offer(builder);
    if (pw_stream_connect(screen.stream, PW_DIRECTION_INPUT, PW_ID_ANY, PW_STREAM_FLAG_MAP_BUFFERS,
                          &offer, 1) < 0) {
        std::fprintf(stderr, "pipewire_screen: cannot connect the stream\n");
        return 1;
    }
    pw_loop_add_io(pw_main_loop_get_loop(screen.loop), screen.driver, SPA_IO_IN | SPA_IO_HUP, false,
                   on_driver, &screen);
    pw_main_loop_run(screen.loop);
    return screen.status;
}
