#include "mount_box/layer_upload.h"

#include "gl_core/world_transfer.h"

#include <glbinding/gl/gl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Brightloom::MountBox {

namespace {

// One layer parameter's record for the length of a scope: checked in when the scope is left, unless
// checkIn() did so already. A record that was not checked out (an error was held) is checked in cleared.
class CheckedOutLayer {
public:
    CheckedOutLayer(PF_InData* in_data, ParamIndex index, bool checkOut) : in_data(in_data) {
        std::memset(&record, 0, sizeof record);
        if (checkOut) {
            checkoutResult = in_data->inter.checkout_param(in_data->effect_ref, index, in_data->current_time,
                                                           in_data->time_step, in_data->time_scale, &record);
        }
    }
    ~CheckedOutLayer() { static_cast<void>(checkIn()); }
    CheckedOutLayer(const CheckedOutLayer&) = delete;
    CheckedOutLayer& operator=(const CheckedOutLayer&) = delete;

    PF_Err checkIn() {
        if (checkedIn)
            return PF_Err_NONE;
        checkedIn = true;
        return in_data->inter.checkin_param(in_data->effect_ref, &record);
    }

    PF_Err checkoutResult = PF_Err_NONE;
    PF_ParamDef record;

private:
    PF_InData* in_data;
    bool checkedIn = false;
};

// True when every pixel's alpha (its first byte) is 255. The pixels are read as 32-bit words and ANDed,
// which the compiler vectorises: a few milliseconds for a 4K world, against the blending it spares.
bool everyPixelOpaque(PF_EffectWorld& world, PF_InData* in_data) {
    PF_Pixel8* first = nullptr;
    in_data->utils->get_pixel_data8(&world, nullptr, &first);
    if (!first)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(first);
    std::uint32_t all = ~std::uint32_t{0};
    for (A_long y = 0; y < world.height; ++y) {
        const unsigned char* row = bytes + static_cast<std::ptrdiff_t>(y) * world.rowbytes;
        for (A_long x = 0; x < world.width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, row + 4 * static_cast<std::ptrdiff_t>(x), sizeof pixel);
            all &= pixel;
        }
    }
    unsigned char channels[4];
    std::memcpy(channels, &all, sizeof channels);
    return channels[0] == 0xFF;
}

}  // namespace

LayerTexture& LayerTexture::operator=(LayerTexture&& other) noexcept {
    if (this != &other) {
        deleteTexture();
        texture = other.texture;
        other.texture = 0;
    }
    return *this;
}

void LayerTexture::deleteTexture() {
    if (texture != 0) {
        gl::glDeleteTextures(1, &texture);
        texture = 0;
    }
}

UploadedLayer uploadLayer(PF_InData* in_data, ParamIndex index, LayerUpload upload, PF_Err& held) {
    CheckedOutLayer layer(in_data, index, held == PF_Err_NONE);
    if (held == PF_Err_NONE)
        held = layer.checkoutResult;

    UploadedLayer result;
    if (layer.checkoutResult == PF_Err_NONE) {
        PF_LayerDef& world = layer.record.u.ld;
        result.size = {static_cast<double>(world.width), static_cast<double>(world.height)};
        if (upload != LayerUpload::None && world.width > 0 && world.height > 0) {
            std::uint64_t bytesPerPixel = 0;
            gl::GLenum pixelType = gl::GL_NONE;
            result.texture = LayerTexture(
                uploadWorldTexture(WorldFormat::argb, &world, in_data, bytesPerPixel, pixelType, result.multiplier));
            result.opaque = upload == LayerUpload::PixelsAndOpacity && everyPixelOpaque(world, in_data);
        }
    }
    const PF_Err checkin = layer.checkIn();
    if (held == PF_Err_NONE)
        held = checkin;
    return result;
}

void deleteLayerTextures(UploadedLayer& frame, UploadedLayer& content) {
    frame.texture.deleteTexture();
    content.texture.deleteTexture();
}

}  // namespace Brightloom::MountBox
