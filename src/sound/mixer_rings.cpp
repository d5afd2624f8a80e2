#include "sound/mixer_rings.h"

namespace vb {

bool push_mixer_command(MixerCommandRing& ring, MixerCommand command) {
  return ring_try_push(ring, command);  // a refused command dies here, with its references
}

bool post_mixer_message(MixerMessageRing& ring, MixerMessage& message) { return ring_try_push(ring, message); }

void release_mixer_command(MixerCommand& command) {
  command.sample.reset();
  command.ring.reset();
}

void release_mixer_message(MixerMessage& message) {
  message.sample.reset();
  message.ring.reset();
}

}  // namespace vb
