// The program's JACK client, shared by the JACK MIDI backend
// (host/mm/jack_midi.h) and the JACK sink (host/dsound/jack_sink.h) when
// both run on the same server: whichever starts first opens and activates
// it under its name, the other registers its ports on it too.  Each is a
// part of the client: the client's process callback runs every attached
// part's Process in turn, and the server's other callbacks reach every part
// too.  A part that stops detaches (and parks its ports, below); the others
// go on.  The client closes with its last holder.
//
// Ports are never unregistered from a live client: libjack walks its
// client's port list on its notification thread without a lock (it
// recomputes the ports' latencies after every graph change, our own
// unregistering included), so removing a port from another thread can free
// the list node that walk is reading.  A part that leaves parks its ports
// instead (ReleasePort): they are disconnected, the client silences their
// output buffers every cycle, and the next registration of the same name
// and kind takes them back.  They go with the client.
//
// libjack sends a client's requests to its server, and reads their answers,
// over one socket and without a lock of its own: two threads asking at once
// through the same client read each other's answers (a registration that
// made its port answers "failed", a connection answers garbage, the socket
// falls out of step).  The parts ask from threads of their own (the MIDI
// backend's service thread, the sink's helper, the user interface), so
// every request goes through this class, one at a time (callMutex_):
// opening, activating and closing the client, registering, parking and
// connecting ports.
//
// A server that goes away leaves the client dead: its parts hear it
// (ServerWent) and make no JACK call on what they had of it.  Reopen (the
// user-interface thread) closes the dead client and opens another under the
// same name; the parts still attached stay attached and register their
// ports again on it (each from a thread of its own, so that no dialog of
// the user interface holds them back: the MIDI backend's and the sink's).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace host {

class JackClientPart {
 public:
  virtual ~JackClientPart() = default;
  // JACK's process thread: real time, no allocation, no locks.
  virtual void Process(uint32_t frames) = 0;
  // JACK threads; no JACK calls that wait for the server.
  virtual void Xrun() {}
  virtual void BufferSizeChanged(uint32_t frames) { (void)frames; }
  // The server went away (a JACK thread; no JACK calls at all).
  virtual void ServerWent() {}
  // JACK's notification thread: a connection of any ports made or broken,
  // a port of any client registered.
  virtual void PortConnected(uint32_t a, uint32_t b, bool connected) {
    (void)a;
    (void)b;
    (void)connected;
  }
  virtual void PortRegistered() {}
};

// Opens a client of our own under `name` on `server` (empty: the default)
// without starting a server; libjack's messages while it opens go nowhere
// (what fails is the caller's reason).  `status` receives JACK's status
// bits.  Null (a jack_client_t otherwise) when no server answers.
void* OpenJackClientQuietly(const std::string& name, const std::string& server, uint32_t* status);
// Closes one, quietly when its server went away.
void CloseJackClient(void* client, bool serverGone);
// The reason given for a server that does not answer.
std::string NoJackServerReason(const std::string& server, uint32_t status);
// From now on libjack's messages go to standard error (the MIDI backend
// lets them once it is up; the sink alone says only its own line).
void LetJackSpeak();

class SharedJackClient {
 public:
  // At most this many parts at once (the MIDI backend and the sink).
  static constexpr int kMaxParts = 4;
  // At most this many parked ports; one more is unregistered after all.
  static constexpr int kMaxParkedPorts = 64;

  // The program's client on `server` (empty: $JACK_DEFAULT_SERVER, else the
  // default one): the one a part already holds there while its server
  // answers, else a new one opened under `name` and activated (a server is
  // never started).  Null, with the reason in `why`, when none answers.
  // User-interface thread.
  static std::shared_ptr<SharedJackClient> Open(const std::string& name, const std::string& server, std::string* why);
  // Whether JACK is built in.
  static bool BuiltIn();

  ~SharedJackClient();
  SharedJackClient(const SharedJackClient&) = delete;
  SharedJackClient& operator=(const SharedJackClient&) = delete;

  // The jack_client_t (null while Reopen finds no server).
  void* Client() const { return client_.load(std::memory_order_acquire); }
  // The name the server gave the client.
  std::string Name() const;
  bool Gone() const { return gone_.load(std::memory_order_acquire); }
  // Counts the clients opened: what a part had of an earlier one is gone.
  uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

  // The callbacks reach the part from now on (its ports registered first).
  // False when kMaxParts are attached.
  bool Attach(JackClientPart* part);
  // The callbacks reach the part no more when this returns (it waits for
  // one that runs).  Never from a JACK thread.
  void Detach(JackClientPart* part);

  // Registers a port of `shortName`, `type` and `flags` on the live client,
  // or takes back a parked one of the same name, type and flags; null when
  // the server refuses.  Not from a JACK thread (a part that comes back on
  // a reopened client registers from a thread of its own).
  void* RegisterPort(const std::string& shortName, const char* type, unsigned long flags);
  // Parks a port registered on the client of `generation` (see above):
  // disconnected, silenced, kept for the next RegisterPort of its name.  A
  // port of a client that is dead or was replaced since is only forgotten.
  // The caller no longer uses it (its part is detached).  Not from a JACK
  // thread.
  void ReleasePort(void* port, uint64_t generation);
  // How many ports are parked (tests).
  int ParkedPorts() const;
  // Connects the ports of those full names on the live client (jack_connect,
  // in turn with the other requests): 0 when made, else JACK's code (EEXIST
  // when they were connected already; -1 without a live client).  Not from
  // a JACK thread.
  int ConnectPorts(const std::string& source, const std::string& destination);

  // After the server went away: closes the dead client and opens another
  // under the same name on the same server; false (with the reason) while
  // none answers.  Nothing happens while the server answers.  Not from a
  // JACK thread; the parts may call it from threads of their own, one at
  // a time (reopenMutex_, then callMutex_).
  bool Reopen(std::string* why);

  // The JACK entries (public for them only).
  void DispatchProcess(uint32_t frames);
  void DispatchXrun();
  void DispatchBufferSize(uint32_t frames);
  void DispatchShutdown();
  void DispatchPortConnect(uint32_t a, uint32_t b, bool connected);
  void DispatchPortRegistration();

 private:
  SharedJackClient(std::string server, std::string key);
  bool OpenClient(const std::string& name, std::string* why);
  void CloseDeadClient();

  // Calls `call` for every attached part, counted in busy_ so that Detach
  // can wait for it.
  template <typename Call>
  void ForEachPart(Call call);

  std::string server_;
  std::string key_;  // the server's name as the registry knows it
  mutable std::mutex reopenMutex_;  // held while a client is opened or reopened
  std::mutex callMutex_;            // held around every request to the server
  std::string name_;                // under reopenMutex_
  std::atomic<void*> client_{nullptr};
  std::atomic<bool> gone_{false};
  std::atomic<uint64_t> generation_{0};
  std::atomic<JackClientPart*> parts_[kMaxParts] = {};
  // Parked ports of the live client; the process callback silences the
  // output ones (read there, written on the user-interface thread).
  struct ParkedPort {
    std::atomic<void*> port{nullptr};
    std::atomic<bool> midiOutput{false};
    std::atomic<bool> audioOutput{false};
  };
  ParkedPort parked_[kMaxParkedPorts];
  void ForgetParkedPorts();
  std::atomic<int> busy_{0};
};

}  // namespace host
