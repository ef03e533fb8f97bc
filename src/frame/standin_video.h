// A plain window that stands in for the display until the renderer exists.
#pragma once

namespace vtl {

bool standin_video_start();
void standin_present();

} // namespace vtl
