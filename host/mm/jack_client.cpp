/*
 * Shares one libjack client per server and spreads its callbacks over the parts attached to it.
 * Open finds or makes the client through a process-wide registry, OpenClient hooks up the C
 * callbacks, and those land in Dispatch methods that reach the parts through ForEachPart. Locks
 * nest in one order: the registry's, then reopenMutex_, then callMutex_. The dispatch code takes
 * none of them and works on atomics: the part slots, the parked ports, busy_ and gone_. A part
 * that leaves detaches first and releases its ports afterwards. Without libjack the same functions
 * exist but refuse.
 */
#include "host/mm/jack_client.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#if defined(ORVANDEL_HAVE_JACK)
#include <jack/jack.h>
#include <jack/midiport.h>
#endif

namespace host {

// The name is picked in the same order as in ServerKey. snprintf cuts the text at 199 characters,
// so a very long server name loses the end of the message, the status included.
std::string NoJackServerReason(const std::string& server, uint32_t status) {
  const char* env = std::getenv("JACK_DEFAULT_SERVER");
  std::string name = !server.empty() ? server : (env && env[0] ? env : "default");
  char text[200];
  std::snprintf(text, sizeof text, "no JACK server answers as \"%s\" (status 0x%x)", name.c_str(), status);
  return text;
}

#if defined(ORVANDEL_HAVE_JACK)

namespace {

// libjack reports its errors through this; it stays quiet until a client of
// ours is up (a probe that finds no server says so in our own line), then
// prefixes them.
std::atomic<bool> jackSpeaks{false};
// Set while this thread opens a client (what fails there is the reason the
// caller reports) or closes one whose server went away (what fails there is
// known).
thread_local bool jackQuiet = false;

// jackQuiet belongs to the calling thread, so messages raised on other threads during an open or
// close still come through once jackSpeaks is set.
void JackMessage(const char* text) {
  if (jackSpeaks.load(std::memory_order_relaxed) && !jackQuiet) std::fprintf(stderr, "orvandel: jack: %s\n", text);
}

// `self` is the pointer OpenClient registered. The 0 tells JACK that the cycle went well.
int ProcessEntry(jack_nframes_t frames, void* self) {
  static_cast<SharedJackClient*>(self)->DispatchProcess(frames);
  return 0;
}
int XrunEntry(void* self) {
  static_cast<SharedJackClient*>(self)->DispatchXrun();
  return 0;
}
int BufferSizeEntry(jack_nframes_t frames, void* self) {
  static_cast<SharedJackClient*>(self)->DispatchBufferSize(frames);
  return 0;
}
void ShutdownEntry(jack_status_t, const char*, void* self) { static_cast<SharedJackClient*>(self)->DispatchShutdown(); }
void PortConnectEntry(jack_port_id_t a, jack_port_id_t b, int connect, void* self) {
  static_cast<SharedJackClient*>(self)->DispatchPortConnect(a, b, connect != 0);
}
// Ports that disappear are not passed on; the parts hear only of new ones.
void PortRegistrationEntry(jack_port_id_t, int registered, void* self) {
  if (registered) static_cast<SharedJackClient*>(self)->DispatchPortRegistration();
}

// The clients open, by server: one a server.
struct SharedJackRegistry {
  std::mutex mutex;
  // Weak pointers, so that the registry does not keep a client open after its last holder has let
  // go.
  std::map<std::string, std::weak_ptr<SharedJackClient>> clients;
};
// Allocated once and never freed, so it can still be used while static objects are destroyed at
// exit.
SharedJackRegistry& Registry() {
  static auto* registry = new SharedJackRegistry;
  return *registry;
}

// An empty name and the name it stands for must give the same key, or one server would get two
// clients. With the variable unset, "" and "default" both give "default".
std::string ServerKey(const std::string& server) {
  if (!server.empty()) return server;
  const char* env = std::getenv("JACK_DEFAULT_SERVER");
  return env && env[0] ? env : "default";
}

}  // namespace

void* OpenJackClientQuietly(const std::string& name, const std::string& server, uint32_t* status) {
  jack_set_error_function(JackMessage);
  jack_set_info_function(JackMessage);
  jack_status_t bits{};
  // JACK's ordinary behaviour is to start a server when none runs; this option turns that off.
  // JackServerName, below, makes jack_client_open read the extra server argument.
  const int options = JackNoStartServer;
  jackQuiet = true;
  jack_client_t* client =
      server.empty() ? jack_client_open(name.c_str(), static_cast<jack_options_t>(options), &bits)
                     : jack_client_open(name.c_str(), static_cast<jack_options_t>(options | JackServerName), &bits,
                                        server.c_str());
  jackQuiet = false;
  if (status) *status = static_cast<uint32_t>(bits);
  return client;
}

// Null is accepted, so CloseDeadClient may run again after a reopen that failed.
void CloseJackClient(void* client, bool serverGone) {
  if (!client) return;
  jackQuiet = serverGone;
  jack_client_close(static_cast<jack_client_t*>(client));
  jackQuiet = false;
}

// One way: nothing sets the flag back to false.
void LetJackSpeak() { jackSpeaks.store(true, std::memory_order_relaxed); }

bool SharedJackClient::BuiltIn() { return true; }

SharedJackClient::SharedJackClient(std::string server, std::string key)
    : server_(std::move(server)), key_(std::move(key)) {}

std::shared_ptr<SharedJackClient> SharedJackClient::Open(const std::string& name, const std::string& server,
                                                         std::string* why) {
  SharedJackRegistry& r = Registry();
  // Held through the whole open, so two callers cannot each make a client for the same server.
  // When one is already open, `name` is ignored.
  std::lock_guard lock(r.mutex);
  const std::string key = ServerKey(server);
  if (std::shared_ptr<SharedJackClient> open = r.clients[key].lock()) {
    // A client whose server went away is opened again for the newcomer;
    // its other parts know that what they had of it is gone.
    if (open->Gone() && !open->Reopen(why)) return nullptr;
    return open;
  }
  std::shared_ptr<SharedJackClient> made(new SharedJackClient(server, key));
  {
    // OpenClient writes name_, which this mutex guards.
    std::lock_guard reopen(made->reopenMutex_);
    if (!made->OpenClient(name, why)) return nullptr;
  }
  r.clients[key] = made;
  return made;
}

bool SharedJackClient::OpenClient(const std::string& name, std::string* why) {
  uint32_t status = 0;
  auto* client = static_cast<jack_client_t*>(OpenJackClientQuietly(name, server_, &status));
  if (!client) {
    if (why) *why = NoJackServerReason(server_, status);
    return false;
  }
  // Callbacks are set before activation, since JACK does not take them on an active client.
  jack_set_process_callback(client, &ProcessEntry, this);
  jack_set_xrun_callback(client, &XrunEntry, this);
  jack_set_buffer_size_callback(client, &BufferSizeEntry, this);
  jack_set_port_connect_callback(client, &PortConnectEntry, this);
  jack_set_port_registration_callback(client, &PortRegistrationEntry, this);
  jack_on_info_shutdown(client, &ShutdownEntry, this);
  // Cleared before activation: from then on the shutdown callback may set it, and clearing it
  // later would wipe that out. DispatchPortConnect also drops events while it is set.
  gone_.store(false, std::memory_order_release);
  if (jack_activate(client) != 0) {
    CloseJackClient(client, false);
    if (why) *why = "the server refused to activate the client";
    // client_ was not stored, and gone_ is set again so that a later Reopen tries once more.
    gone_.store(true, std::memory_order_release);
    return false;
  }
  // The server may have changed the name to keep it unique: a client asking for "Orvandel" can
  // become "Orvandel-01". Reopen then asks for the name kept here.
  name_ = jack_get_client_name(client);
  // Raised before client_ is published, so a thread that sees the new client also sees its
  // generation. The first successful open gives 1.
  generation_.fetch_add(1, std::memory_order_acq_rel);
  client_.store(client, std::memory_order_release);
  return true;
}

// The registry's entry expires with the client (Open makes a new one then).
SharedJackClient::~SharedJackClient() {
  // Null when the open failed or the last Reopen found no server; there is nothing to close then.
  auto* client = static_cast<jack_client_t*>(client_.exchange(nullptr, std::memory_order_acq_rel));
  if (!client) return;
  // A client whose server went away is only closed: deactivating it would
  // ask the server that is no longer there.
  const bool gone = Gone();
  if (!gone) jack_deactivate(client);
  CloseJackClient(client, gone);
}

// Reopen calls this with callMutex_ held. client_ stays null until OpenClient succeeds, and
// RegisterPort, ReleasePort and ConnectPorts return early meanwhile.
void SharedJackClient::CloseDeadClient() {
  // libjack frees every client of a process whose server went away when a
  // new one is opened: the dead one is closed first.  No callback runs it.
  CloseJackClient(client_.exchange(nullptr, std::memory_order_acq_rel), true);
  // Its parked ports went with it.
  ForgetParkedPorts();
}

void SharedJackClient::ForgetParkedPorts() {
  // The two output flags may stay as they are: they are read only while `port` is set, and
  // ReleasePort writes them anew before setting it.
  for (ParkedPort& p : parked_) p.port.store(nullptr, std::memory_order_release);
}

void* SharedJackClient::RegisterPort(const std::string& shortName, const char* type, unsigned long flags) {
  std::lock_guard lock(callMutex_);
  auto* client = static_cast<jack_client_t*>(Client());
  if (!client || Gone()) return nullptr;
  for (ParkedPort& p : parked_) {
    auto* port = static_cast<jack_port_t*>(p.port.load(std::memory_order_acquire));
    // Name, type and flags must all match, so a parked output is not handed out as an input of the
    // same name.
    if (!port || shortName != jack_port_short_name(port) || std::strcmp(type, jack_port_type(port)) != 0 ||
        static_cast<unsigned long>(jack_port_flags(port)) != flags)
      continue;
    // Emptying the slot ends the silencing in DispatchProcess, which would otherwise go on wiping
    // what the new owner writes.
    p.port.store(nullptr, std::memory_order_release);
    return port;
  }
  return jack_port_register(client, shortName.c_str(), type, flags, 0);
}

void SharedJackClient::ReleasePort(void* handle, uint64_t generation) {
  std::lock_guard lock(callMutex_);
  auto* client = static_cast<jack_client_t*>(Client());
  auto* port = static_cast<jack_port_t*>(handle);
  // Checked before the handle is used, as a port of an earlier client is freed memory. A port
  // registered under generation 1 is left alone once Reopen has made it 2.
  if (!client || !port || Gone() || Generation() != generation) return;
  jack_port_disconnect(client, port);
  const bool output = (jack_port_flags(port) & JackPortIsOutput) != 0;
  const bool midi = std::strcmp(jack_port_type(port), JACK_DEFAULT_MIDI_TYPE) == 0;
  for (ParkedPort& p : parked_) {
    if (p.port.load(std::memory_order_acquire)) continue;
    // Both flags are stored before the port. The release store of the port, paired with the
    // acquire load in DispatchProcess, makes them visible with it. An input port gets false for
    // both and is parked without silencing.
    p.midiOutput.store(output && midi, std::memory_order_relaxed);
    p.audioOutput.store(output && !midi, std::memory_order_relaxed);
    p.port.store(port, std::memory_order_release);
    return;
  }
  // No room left: unregistered after all (the walk above is then at risk,
  // as it would be for any client of libjack that unregisters ports).
  jack_port_unregister(client, port);
}

int SharedJackClient::ConnectPorts(const std::string& source, const std::string& destination) {
  std::lock_guard lock(callMutex_);
  auto* client = static_cast<jack_client_t*>(Client());
  if (!client || Gone()) return -1;
  return jack_connect(client, source.c_str(), destination.c_str());
}

// Counted without a lock, so the number may be out of date when ports are parked or taken back
// meanwhile.
int SharedJackClient::ParkedPorts() const {
  int n = 0;
  for (const ParkedPort& p : parked_) n += p.port.load(std::memory_order_acquire) != nullptr;
  return n;
}

// Waits while a client is being reopened, because name_ may change then.
std::string SharedJackClient::Name() const {
  std::lock_guard lock(reopenMutex_);
  return name_;
}

bool SharedJackClient::Reopen(std::string* why) {
  std::lock_guard lock(reopenMutex_);
  // Asked again under the lock: of two threads that saw the server go, the second finds the client
  // already reopened and leaves it alone. The part slots are not touched, so attached parts carry
  // over.
  if (!Gone()) return true;
  std::lock_guard ports(callMutex_);
  CloseDeadClient();
  return OpenClient(name_, why);
}

bool SharedJackClient::Attach(JackClientPart* part) {
  for (std::atomic<JackClientPart*>& slot : parts_) {
    // Set anew for each slot, because a failed exchange overwrites it with what the slot holds.
    // Attaching a part twice would fill two slots and call it twice.
    JackClientPart* empty = nullptr;
    if (slot.compare_exchange_strong(empty, part, std::memory_order_seq_cst)) return true;
  }
  return false;
}

void SharedJackClient::Detach(JackClientPart* part) {
  bool found = false;
  for (std::atomic<JackClientPart*>& slot : parts_) {
    JackClientPart* held = part;
    // The loop does not stop at the first hit, so a part is cleared from every slot it holds.
    if (slot.compare_exchange_strong(held, nullptr, std::memory_order_seq_cst)) found = true;
  }
  if (!found) return;
  // A callback that had read the part before it left runs to its end; a
  // later one no longer finds it.
  while (busy_.load(std::memory_order_seq_cst) != 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// busy_ rises before the slots are read, while Detach clears the slot before it reads busy_. With
// sequentially consistent order, either the callback finds the slot empty or Detach sees the count
// and waits. The count covers callbacks to other parts too, and a Detach from inside a callback
// would wait for itself forever. The callback side never blocks.
template <typename Call>
void SharedJackClient::ForEachPart(Call call) {
  busy_.fetch_add(1, std::memory_order_seq_cst);
  for (std::atomic<JackClientPart*>& slot : parts_) {
    if (JackClientPart* part = slot.load(std::memory_order_seq_cst)) call(part);
  }
  busy_.fetch_sub(1, std::memory_order_seq_cst);
}

void SharedJackClient::DispatchProcess(uint32_t frames) {
  // Parked outputs first: a port taken back this cycle is its part's after.
  for (ParkedPort& p : parked_) {
    auto* port = static_cast<jack_port_t*>(p.port.load(std::memory_order_acquire));
    if (!port) continue;
    if (p.midiOutput.load(std::memory_order_relaxed)) {
      // An output buffer may still hold an earlier cycle's data, so it has to be cleared in each
      // cycle or old events could sound again.
      if (void* buffer = jack_port_get_buffer(port, frames)) jack_midi_clear_buffer(buffer);
    } else if (p.audioOutput.load(std::memory_order_relaxed)) {
      // JACK audio samples are 32-bit floats: 256 frames clear 1024 bytes.
      if (void* buffer = jack_port_get_buffer(port, frames)) std::memset(buffer, 0, sizeof(float) * frames);
    }
  }
  ForEachPart([frames](JackClientPart* p) { p->Process(frames); });
}
void SharedJackClient::DispatchXrun() {
  ForEachPart([](JackClientPart* p) { p->Xrun(); });
}
void SharedJackClient::DispatchBufferSize(uint32_t frames) {
  ForEachPart([frames](JackClientPart* p) { p->BufferSizeChanged(frames); });
}
void SharedJackClient::DispatchShutdown() {
  // Set before the parts are told, so a part that hears of it already finds Gone() true and new
  // requests are refused.
  gone_.store(true, std::memory_order_release);
  ForEachPart([](JackClientPart* p) { p->ServerWent(); });
}
void SharedJackClient::DispatchPortConnect(uint32_t a, uint32_t b, bool connected) {
  // Port numbers from a server that went away mean nothing to the parts any more.
  if (Gone()) return;
  ForEachPart([&](JackClientPart* p) { p->PortConnected(a, b, connected); });
}
void SharedJackClient::DispatchPortRegistration() {
  ForEachPart([](JackClientPart* p) { p->PortRegistered(); });
}

#else  // without libjack

void* OpenJackClientQuietly(const std::string&, const std::string&, uint32_t* status) {
  if (status) *status = 0;
  return nullptr;
}
void CloseJackClient(void*, bool) {}
void LetJackSpeak() {}

bool SharedJackClient::BuiltIn() { return false; }

// Fails for every caller, and the constructor is private, so no object exists in this build; the
// members below only satisfy the linker.
std::shared_ptr<SharedJackClient> SharedJackClient::Open(const std::string&, const std::string&, std::string* why) {
  if (why) *why = "JACK is not built in";
  return nullptr;
}
SharedJackClient::SharedJackClient(std::string server, std::string key)
    : server_(std::move(server)), key_(std::move(key)) {}
SharedJackClient::~SharedJackClient() = default;
std::string SharedJackClient::Name() const { return name_; }
bool SharedJackClient::Reopen(std::string* why) {
  if (why) *why = "JACK is not built in";
  return false;
}
bool SharedJackClient::Attach(JackClientPart*) { return false; }
void SharedJackClient::Detach(JackClientPart*) {}
void* SharedJackClient::RegisterPort(const std::string&, const char*, unsigned long) { return nullptr; }
void SharedJackClient::ReleasePort(void*, uint64_t) {}
int SharedJackClient::ParkedPorts() const { return 0; }
// The same answer as for a missing live client, so callers need no separate case.
int SharedJackClient::ConnectPorts(const std::string&, const std::string&) { return -1; }
void SharedJackClient::ForgetParkedPorts() {}
void SharedJackClient::DispatchProcess(uint32_t) {}
void SharedJackClient::DispatchXrun() {}
void SharedJackClient::DispatchBufferSize(uint32_t) {}
void SharedJackClient::DispatchShutdown() {}
void SharedJackClient::DispatchPortConnect(uint32_t, uint32_t, bool) {}
void SharedJackClient::DispatchPortRegistration() {}

#endif

}  // namespace host
