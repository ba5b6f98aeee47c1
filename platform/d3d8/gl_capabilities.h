// What the device's GL context offers, read once when the device is created. The layer is
// written for GL 3.3 core; each entry is something a context may have beyond that, or lack,
// and the code that depends on it asks this record, never the version string.
#pragma once

#include <epoxy/gl.h>

struct GlCapabilities {
  // The context's version, major * 10 + minor.
  int version = 0;
  // GL 4.5 or GL_ARB_clip_control: clip-space z runs from 0 to 1 as the platform's does. GL 3.3
  // core alone clips z from -w to w, so every vertex stage then maps z there itself.
  bool clipControl = false;
  // GL_EXT_ or GL_ARB_texture_filter_anisotropic (core only from GL 4.6): the anisotropic
  // filter the platform offers as D3DTEXF_ANISOTROPIC, up to maxAnisotropy.
  bool anisotropicFiltering = false;
  float maxAnisotropy = 1;
};

// The capabilities of the current context. With hideClipControl the record says it lacks clip
// control whatever the driver has, so both depth paths run on one driver.
GlCapabilities readGlCapabilities(bool hideClipControl);

// What the layer needs and the current context lacks, as a sentence; null when nothing is.
const char* missingGlRequirement(const GlCapabilities& capabilities);
