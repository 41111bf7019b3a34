// The frame and content layers of one render: each checked out, uploaded into a texture when it has
// pixels, and checked in again on every way out, also when its upload throws.
#pragma once

#include "mount_box/geometry.h"
#include "mount_box/param_indices.h"

#include <glbinding/gl/types.h>

#include <host_api/effect_api.h>

namespace Brightloom::MountBox {

// A texture made for one render; deleted when it leaves scope (a render cut short by an exception
// included), so it needs the render's context current until then.
class LayerTexture {
public:
    LayerTexture() = default;
    explicit LayerTexture(gl::GLuint name) : texture(name) {}
    ~LayerTexture() { deleteTexture(); }
    LayerTexture(LayerTexture&& other) noexcept : texture(other.texture) { other.texture = 0; }
    LayerTexture& operator=(LayerTexture&& other) noexcept;
    LayerTexture(const LayerTexture&) = delete;
    LayerTexture& operator=(const LayerTexture&) = delete;

    gl::GLuint name() const { return texture; }
    void deleteTexture();

private:
    gl::GLuint texture = 0;
};

struct UploadedLayer {
    LayerTexture texture;     // 0 when the layer was not uploaded
    float multiplier = 0.0f;  // the transfer's multiplier when uploaded, else 0
    Size size;                // of the layer's world; (0, 0) when its check-out was skipped or failed
    bool opaque = false;      // uploaded with LayerUpload::PixelsAndOpacity, and every pixel's alpha is 255

    bool present() const { return texture.name() != 0; }
};

// What a check-out is for: the layer's size only, its pixels, or its pixels and whether all are opaque (a
// pass over them on the CPU, worth it only where the renderer can make use of it).
enum class LayerUpload { None, Pixels, PixelsAndOpacity };

// Checks a layer parameter out (unless an error is held already), uploads it as `upload` says when its world
// has pixels, and checks it in. `held` keeps the first error of the check-outs and check-ins. A layer whose
// check-out failed is not uploaded: the host has not handed it over.
UploadedLayer uploadLayer(PF_InData* in_data, ParamIndex index, LayerUpload upload, PF_Err& held);

void deleteLayerTextures(UploadedLayer& frame, UploadedLayer& content);

}  // namespace Brightloom::MountBox
