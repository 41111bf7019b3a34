// The GL core is one source tree compiled once per deliverable, each time into that deliverable's own
// namespace (Brightloom::<BL_GL_CORE_NAMESPACE>), so two deliverables loaded into one host process never
// share a symbol or a piece of state.
#pragma once

#ifndef BL_GL_CORE_NAMESPACE
#error "BL_GL_CORE_NAMESPACE must name the deliverable's namespace; build the GL core through bl_gl_core()"
#endif
