#pragma once

#include <functional>

// The workers that decode pictures beside the GUI thread, shared by the
// pictures of texts and the frames of animations: two, never all cores.
// They belong to the running application: what is under way when it ends
// finishes first, and what waits is dropped.
namespace PictureWorkers {

// Runs `decode` on a worker, those of a higher `priority` before others that
// wait, then runs what it returns on the GUI thread, unless the application
// has ended by then.
void run(std::function<std::function<void()>()> decode, int priority = 0);

} // namespace PictureWorkers
