/*
 * Carries DDEML calls between processes of one user over Unix sockets. Each service has a socket
 * file in one folder, and a client connects anew for each request, sends a tab-separated line and
 * reads a one-line answer. In the server an accept thread starts a thread per connection, which
 * parks the request in `pending` and posts its id to the user-interface thread; that thread runs
 * the callbacks and window calls and hands the answer back through a condition variable. Handles
 * are keys into the maps of G(), whose mutex must be free while a callback runs. The same requests
 * find and control windows of other processes.
 */
#include "host/user/dde.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/kernel/folders.h"
#include "host/kernel/text_case.h"
#include "host/user/activation.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

constexpr uint32_t kMaxExecute = 65536;  // a request never asks for more
// A longer line makes ReadLine fail, which ends the exchange.
constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxClients = 16;  // connections served at once; more are closed at once
constexpr int kAnswerWriteMs = 1000;

// Atomic because client threads read these limits while SetDdeServerLimitsForTesting may change
// them.
std::atomic<int> gServeWaitMs{10000};
std::atomic<int> gRequestReadMs{2000};

using Clock = std::chrono::steady_clock;

std::string Lower(std::string s) { return LowerAscii(std::move(s)); }

// --- sockets -----------------------------------------------------------------

// Milliseconds left until `deadline` (0 when it has passed).
int Remaining(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // The cap keeps the value within the int that poll takes. Less than one whole millisecond counts
  // as passed.
  return left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool WaitReady(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    int left = Remaining(deadline);
    if (left == 0) return false;
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, left);
    // An interrupted wait starts over with the time then left, so signals do not stretch the
    // deadline.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    // A hang-up or an error counts as ready too: the next send or recv then reports it to the
    // caller.
    return (p.revents & (events | POLLHUP | POLLERR)) != 0;
  }
}

// The sockets are non-blocking: every write and read is bounded by the
// deadline of the whole exchange, however the other side dribbles.
bool WriteAll(int fd, const std::string& data, Clock::time_point deadline) {
  size_t done = 0;
  while (done < data.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it the SIGPIPE
    // signal could end the process.
    ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitReady(fd, POLLOUT, deadline)) return false;
      continue;
    }
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads until '\n' (not kept), at most kMaxLine bytes, before `deadline`.
bool ReadLine(int fd, std::string* line, Clock::time_point deadline) {
  line->clear();
  for (;;) {
    char c;
    // Takes one byte at a time so that nothing behind the line end is consumed: the payload of an
    // EXECUTE follows directly and is left for ReadBytes.
    ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitReady(fd, POLLIN, deadline)) return false;
      continue;
    }
    if (n <= 0) return false;
    if (c == '\n') return true;
    if (line->size() >= kMaxLine) return false;
    *line += c;
  }
}

bool ReadBytes(int fd, std::string* out, uint32_t count, Clock::time_point deadline) {
  out->clear();
  while (out->size() < count) {
    char buf[1024];
    // Never asks for more than is still missing, so exactly `count` bytes are taken on success.
    size_t want = std::min<size_t>(sizeof buf, count - out->size());
    ssize_t n = ::recv(fd, buf, want, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitReady(fd, POLLIN, deadline)) return false;
      continue;
    }
    if (n <= 0) return false;
    out->append(buf, static_cast<size_t>(n));
  }
  return true;
}

bool MakeAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  // The path and its terminating zero must fit the fixed array of the address; cutting it short
  // would name a different file.
  if (path.size() + 1 > sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Whether the process on the other end of a connected socket runs as this
// user (for a server: as it was when it began to listen).
bool PeerIsThisUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  // Credentials that cannot be read count as those of another user.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred) return false;
  return cred.uid == ::geteuid();
}

// TakeSocketName decides by these whether a socket file may be removed: only kNobody allows it.
enum class Reach { kConnected, kBusy, kNobody, kStranger, kFailed };

// Connects without blocking.  kBusy: somebody listens but its queue of
// connections is full (alive all the same); kNobody: nobody listens there.
Reach ConnectTo(const std::string& path, int* out) {
  *out = -1;
  sockaddr_un addr;
  if (!MakeAddress(path, &addr)) return Reach::kFailed;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Reach::kFailed;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    int error = errno;
    ::close(fd);
    // A non-blocking connect on a Unix socket gives EAGAIN when the listener's queue is full.
    if (error == EAGAIN) return Reach::kBusy;
    // Refused means that the file is there but has no listener; ENOENT means that there is no
    // file.
    if (error == ECONNREFUSED || error == ENOENT) return Reach::kNobody;
    return Reach::kFailed;
  }
  if (!PeerIsThisUser(fd)) {
    ::close(fd);
    return Reach::kStranger;
  }
  *out = fd;
  // The open descriptor now belongs to the caller; with any other answer it is closed here and
  // `out` stays -1.
  return Reach::kConnected;
}

enum class Answer { kValue, kBusy, kNone };

// One request and its one-line answer ("OK value", or "BUSY" when the
// server's user-interface thread did not take it in time), all within
// `timeoutMs`.
Answer Ask(const std::string& path, const std::string& request, long* value, int timeoutMs = 5000) {
  // One deadline covers both writing and reading, so a slow write leaves less time for the answer.
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int fd = -1;
  if (ConnectTo(path, &fd) != Reach::kConnected) return Answer::kNone;
  std::string line;
  bool ok = WriteAll(fd, request, deadline) && ReadLine(fd, &line, deadline);
  ::close(fd);
  if (!ok) return Answer::kNone;
  if (line == "BUSY") return Answer::kBusy;
  if (line.rfind("OK ", 0) != 0) return Answer::kNone;
  char* end = nullptr;
  errno = 0;
  *value = std::strtol(line.c_str() + 3, &end, 10);
  // The number has to fill the rest of the line and fit a long: "OK 32768" gives 32768, while "OK
  // ", "OK 12x" and an overflowing number give kNone.
  return (end && *end == 0 && end != line.c_str() + 3 && errno == 0) ? Answer::kValue : Answer::kNone;
}

// For callers that treat a busy server like one that does not answer.
bool AskValue(const std::string& path, const std::string& request, long* value, int timeoutMs = 5000) {
  return Ask(path, request, value, timeoutMs) == Answer::kValue;
}

// Empty fields are kept, so positions stay fixed: FIND, an empty class and Notes give three
// fields. Even an empty line gives one field, which is why HandleClient may read fields[0]
// unchecked.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == '\t') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// --- instances, strings and data ------------------------------------------------

struct Instance {
  PFNCALLBACK callback = nullptr;
  DWORD command = 0;
  UINT lastError = 0;
};

struct Server;

// Purely the client's record. No connection stays open behind it; each transaction connects to
// `path` again.
struct Conversation {
  DWORD instance = 0;
  std::string path;
  std::string service;
  std::string topic;
};

// One mutex guards all the maps. It is not recursive, so code holding it must not call the helpers
// and Dde functions that lock it themselves. Instances count from 1 because 0 marks a service that
// is claimed without an instance, and handles of the other kinds start in ranges of their own.
struct Globals {
  std::mutex mutex;
  std::map<DWORD, Instance> instances;
  DWORD nextInstance = 1;
  std::map<HSZ, std::string> strings;
  HSZ nextString = 0x96100001u;
  std::map<HDDEDATA, std::string> data;
  HDDEDATA nextData = 0x96200001u;
  std::map<HCONV, Conversation> conversations;
  HCONV nextConv = 0x96300001u;
  std::map<std::string, std::shared_ptr<Server>> servers;  // by socket path
};
Globals& G() {
  static Globals g;
  return g;
}

// --- the server ----------------------------------------------------------------

// One request from a client.  Shared by the thread that read it and the
// user-interface thread that serves it: whichever lets go last frees it, so
// an answer given after the reader stopped waiting lands here and nowhere
// else.
struct Request {
  std::vector<std::string> fields;
  std::string payload;
  bool done = false;  // under Server::mutex
  long answer = 0;    // under Server::mutex
};

// Counted for the whole process, not per server, so that an id alone finds its request among the
// pending ones of all servers.
std::atomic<WPARAM> gNextRequestId{1};

struct Server {
  std::atomic<DWORD> instance{0};  // 0 while the name is only claimed
  std::string service;
  std::string path;
  dev_t device = 0;  // the socket file this server made
  ino_t inode = 0;
  int listenFd = -1;
  std::atomic<bool> stop{false};
  std::thread acceptThread;

  // Kept in a std::list because the running thread holds a reference to its entry, which must not
  // move when others are added or removed.
  struct Client {
    int fd = -1;
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  std::mutex mutex;
  std::condition_variable cv;
  std::map<WPARAM, std::shared_ptr<Request>> pending;
  std::list<Client> clients;
  bool stopped = false;

  // Ends the service: the socket file goes while it is still listened on
  // (so no other start takes it for a dead one's and makes its own that this
  // would then remove), waiting readers are released, every thread joined.
  void Stop() {
    {
      // Lets a second call return at once, as the destructor makes one after an explicit Stop.
      // Stop joins the accept and client threads, so it must not run on one of them.
      std::lock_guard lock(mutex);
      if (stopped) return;
      stopped = true;
    }
    struct stat st{};
    // Removes the file only while it is the very one this server made; a file that another start
    // has since put at the same path has a different inode.
    if (::lstat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode) ::unlink(path.c_str());
    stop = true;
    // Wakes the accept thread out of its poll instead of leaving it to the 200 ms timeout.
    if (listenFd >= 0) ::shutdown(listenFd, SHUT_RDWR);
    if (acceptThread.joinable()) acceptThread.join();
    {
      // Shutting the sockets down ends reads and writes still waiting. Taking the mutex after
      // `stop` was set also means that a client thread either sees `stop` in its check or is
      // already waiting when notify_all comes, so none sleeps on.
      std::lock_guard lock(mutex);
      for (Client& c : clients) ::shutdown(c.fd, SHUT_RDWR);
      pending.clear();
    }
    cv.notify_all();
    // No new client appears: the accept thread has ended.
    for (Client& c : clients) {
      // The descriptor is closed after the join, so its number cannot be given to another file
      // while the thread still uses it.
      if (c.thread.joinable()) c.thread.join();
      ::close(c.fd);
    }
    clients.clear();
    if (listenFd >= 0) ::close(listenFd);
    listenFd = -1;
  }

  // Joins the client threads that have finished (accept thread only).
  void Reap() {
    std::list<Client> done;
    {
      std::lock_guard lock(mutex);
      for (auto it = clients.begin(); it != clients.end();) {
        auto next = std::next(it);
        // Splicing moves the entry without copying it, which a thread and an atomic would not
        // allow. The joins then happen outside the mutex, which client threads also need.
        if (it->finished) done.splice(done.end(), clients, it);
        it = next;
      }
    }
    for (Client& c : done) {
      c.thread.join();
      ::close(c.fd);
    }
  }

  ~Server() { Stop(); }
};

// Registered once; the posting side and the handler installed by DdeInitializeA must use the same
// id.
UINT RequestMessage() {
  static UINT id = RegisterWindowMessageA("OrvandelDdeRequest");
  return id;
}

// Runs on the user-interface thread.
long Serve(Server& server, const Request& r) {
  const auto& f = r.fields;
  if (f.empty()) return 0;
  if (f[0] == "FIND" && f.size() >= 3) {
    // An empty class field becomes null, which matches any class; the answer is 0 when no window
    // fits.
    return static_cast<long>(FindWindowExA(0, 0, f[1].empty() ? nullptr : f[1].c_str(), f[2].c_str()));
  }
  if (f[0] == "CALL" && f.size() >= 4) {
    HWND h = static_cast<HWND>(std::strtoul(f[2].c_str(), nullptr, 10));
    long arg = std::strtol(f[3].c_str(), nullptr, 10);
    // Refuses a window that itself stands for one in another process, so a call is not passed
    // along from process to process. The same -1 is what RemoteWindowCall answers when it fails.
    if (!IsWindow(h) || wm::IsRemoteWindow(h)) return -1;
    if (f[1] == "ISWINDOW") return 1;
    if (f[1] == "ISICONIC") return IsIconic(h);
    if (f[1] == "SHOW") return ShowWindow(h, static_cast<int>(arg));
    if (f[1] == "FOREGROUND") {
      // The application is marked active before the window is brought to the foreground.
      SetAppActive(true);
      return SetForegroundWindow(h);
    }
    return 0;
  }
  if ((f[0] == "CONNECT" || f[0] == "EXECUTE") && f.size() >= 3) {
    DWORD instance = server.instance;
    Instance inst;
    {
      // The instance is copied so that the mutex is free during the callback, which is likely to
      // call Dde functions that lock it.
      std::lock_guard lock(G().mutex);
      auto it = G().instances.find(instance);
      if (instance == 0 || it == G().instances.end()) return 0;  // claimed, not registered yet
      inst = it->second;
    }
    if (!inst.callback) return 0;
    HSZ service = DdeCreateStringHandleA(instance, f[1].c_str(), CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(instance, f[2].c_str(), CP_WINANSI);
    long answer = 0;
    // The server keeps no conversation between requests, so an EXECUTE asks the callback for the
    // connection again and goes ahead only when it is accepted.
    HDDEDATA accepted = inst.callback(XTYP_CONNECT, 0, 0, topic, service, 0, 0, 0);
    if (f[0] == "CONNECT") {
      answer = accepted ? 1 : 0;
    } else if (accepted) {
      HDDEDATA data;
      {
        std::lock_guard lock(G().mutex);
        data = G().nextData++;
        G().data[data] = r.payload;
      }
      answer = static_cast<long>(inst.callback(XTYP_EXECUTE, CF_TEXT, 1, topic, 0, data, 0, 0));
      // The data handle lives just for the callback, which has to read it with DdeGetData before
      // it returns.
      DdeFreeDataHandle(data);
    }
    DdeFreeStringHandle(instance, service);
    DdeFreeStringHandle(instance, topic);
    return answer;
  }
  return 0;
}

void ServeThreadMessage(WPARAM id, LPARAM) {
  // The servers are held here while one is served: a callback may end the
  // service it runs for.
  std::vector<std::shared_ptr<Server>> servers;
  {
    std::lock_guard lock(G().mutex);
    for (auto& [path, s] : G().servers) servers.push_back(s);
  }
  for (const auto& s : servers) {
    std::shared_ptr<Request> r;
    {
      std::lock_guard lock(s->mutex);
      auto it = s->pending.find(id);
      // Either another server has this id, or the reader stopped waiting and took the request
      // back; if no server has it, nothing is run.
      if (it == s->pending.end()) continue;
      r = it->second;
      // Taken out before it is served, so one request cannot be served twice, for example when a
      // callback runs a message loop.
      s->pending.erase(it);
    }
    long answer = Serve(*s, *r);
    // Locked again only to publish the answer: Serve runs without the server's mutex, so a
    // callback may stop this very service.
    std::lock_guard lock(s->mutex);
    r->answer = answer;
    r->done = true;
    s->cv.notify_all();
    return;
  }
}

// Reads one request, has it served and writes the answer (a client thread).
void HandleClient(Server* s, int fd) {
  // The request line and the payload share this one time limit.
  auto readBy = Clock::now() + std::chrono::milliseconds(gRequestReadMs.load());
  std::string line;
  if (!ReadLine(fd, &line, readBy)) return;
  auto r = std::make_shared<Request>();
  r->fields = Fields(line);
  if (r->fields[0] == "EXECUTE") {
    // The fields are EXECUTE, service, topic and payload length; the payload follows the line as
    // raw bytes.
    if (r->fields.size() < 4) return;
    char* end = nullptr;
    const std::string& count = r->fields[3];
    unsigned long len = std::strtoul(count.c_str(), &end, 10);
    // Outside input: digits only, and no absurd lengths.
    if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos || len > kMaxExecute) return;
    if (!ReadBytes(fd, &r->payload, static_cast<uint32_t>(len), readBy)) return;
  }
  WPARAM id = gNextRequestId++;
  {
    std::lock_guard lock(s->mutex);
    // Checked under the mutex that Stop holds while it clears `pending`, so no request is added to
    // a server that has already been emptied.
    if (s->stop) return;
    s->pending[id] = r;
  }
  // Posted after the request is in `pending`; the other way round, the user-interface thread could
  // look for it too early and drop it.
  PostThreadMessageA(0, RequestMessage(), id, 0);
  std::unique_lock lock(s->mutex);
  // The user-interface thread answers when its loop dispatches the request.
  s->cv.wait_for(lock, std::chrono::milliseconds(gServeWaitMs.load()), [&] { return r->done || s->stop.load(); });
  bool served = r->done;
  long answer = r->answer;
  // Not taken in time: it is not served any more.  When the user-interface
  // thread holds it already, its answer goes into `r`, which it shares.
  if (!served) s->pending.erase(id);
  bool stopping = s->stop;
  lock.unlock();
  // Sends nothing when the service ends; the client sees the connection close and takes that as no
  // answer.
  if (stopping) return;
  auto writeBy = Clock::now() + std::chrono::milliseconds(kAnswerWriteMs);
  WriteAll(fd, served ? "OK " + std::to_string(answer) + "\n" : std::string("BUSY\n"), writeBy);
}

void AcceptLoop(Server* s) {
  while (!s->stop) {
    s->Reap();
    pollfd p{s->listenFd, POLLIN, 0};
    // The timeout lets the loop collect finished clients and notice `stop` even when nobody
    // connects.
    int r = ::poll(&p, 1, 200);
    if (r <= 0 || s->stop) continue;
    int fd = ::accept4(s->listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) continue;
    // Held until the new entry has its descriptor and its thread, so that Stop and Reap never meet
    // a half-filled one.
    std::lock_guard lock(s->mutex);
    // A client of another user is not served; nor one too many.
    if (!PeerIsThisUser(fd) || s->clients.size() >= kMaxClients) {
      ::close(fd);
      continue;
    }
    Server::Client& c = s->clients.emplace_back();
    c.fd = fd;
    c.thread = std::thread([s, &c] {
      HandleClient(s, c.fd);
      // The thread's last step, so Reap joins only threads that are about to end.
      c.finished = true;
    });
  }
}

// Creates each level in turn, for "/a/b" first "/a/" and then "/a/b/". Failures are not reported,
// since a level often exists already; DdeSocketFolder examines the result instead.
void MakeFolders(const std::string& path) {
  std::string cur;
  if (!path.empty() && path[0] == '/') cur = "/";
  size_t at = 0;
  while (at < path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    if (slash > at) {
      cur += path.substr(at, slash - at) + "/";
      ::mkdir(cur.c_str(), 0700);
    }
    at = slash + 1;
  }
}

// Lower case makes the lookup ignore case, as DDE names do: "ProgMan" and "PROGMAN" both give
// "progman.sock".
std::string SocketName(const std::string& service) { return Lower(service) + ".sock"; }

// Holds the folder's lock file (an advisory lock) while a start decides who
// holds a name, so that a dead holder's socket file is removed by one start
// only and never after another has made its own.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) {
    // O_NOFOLLOW refuses a symbolic link under this name instead of creating or locking the file
    // it points to.
    fd_ = ::open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class Take { kOurs, kLive, kFailed };

// Binds the service's socket.  A socket file already there is another
// holder's as long as somebody listens on it; only one nobody listens on is
// removed (and then bound again).
Take TakeSocketName(const std::string& folder, const std::string& path, Server* server, std::string* problem) {
  sockaddr_un addr;
  if (!MakeAddress(path, &addr)) {
    if (problem) *problem = "the DDE socket path " + path + " is too long";
    return Take::kFailed;
  }
  // Held to the end of the function, so probing, removing and binding act as one step towards
  // other starts.
  FolderLock lock(folder);
  if (!lock.held()) {
    if (problem) *problem = "the lock file of the DDE folder " + folder + " cannot be opened";
    return Take::kFailed;
  }
  // The second round is for the bind after a dead holder's file has been removed; a name still in
  // use after that is a failure.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Take::kFailed;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      struct stat st{};
      // Listens before the folder lock is released, so another start that probes the file finds
      // somebody there. The device and inode are what Stop compares before it removes the file.
      if (::listen(fd, 16) != 0 || ::lstat(path.c_str(), &st) != 0) {
        ::close(fd);
        return Take::kFailed;
      }
      ::chmod(path.c_str(), 0600);
      server->listenFd = fd;
      server->device = st.st_dev;
      server->inode = st.st_ino;
      return Take::kOurs;
    }
    int error = errno;
    ::close(fd);
    if (error != EADDRINUSE) {
      if (problem) *problem = "the DDE socket " + path + " cannot be made: " + std::strerror(error);
      return Take::kFailed;
    }
    int probe = -1;
    switch (ConnectTo(path, &probe)) {
      case Reach::kConnected:
        ::close(probe);
        return Take::kLive;
      // A full queue still proves that somebody is listening, so the name is taken.
      case Reach::kBusy:
        return Take::kLive;
      case Reach::kStranger:
        if (problem) *problem = "the DDE socket " + path + " is served by another user";
        return Take::kFailed;
      case Reach::kFailed:
        if (problem) *problem = "the DDE socket " + path + " cannot be reached";
        return Take::kFailed;
      case Reach::kNobody:
        break;
    }
    // Left by a program that ended: only a socket is removed.
    struct stat st{};
    // Something other than a socket under this name is not a dead holder's and is left in place.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
      if (problem) *problem = path + " is in the way of the DDE socket";
      return Take::kFailed;
    }
    ::unlink(path.c_str());
  }
  return Take::kFailed;
}

// The server of `path` when this process has one.
std::shared_ptr<Server> ServerAt(const std::string& path) {
  std::lock_guard lock(G().mutex);
  auto it = G().servers.find(path);
  return it == G().servers.end() ? nullptr : it->second;
}

// Takes the name and starts serving it (with no callback until an instance
// registers it).
Take StartServer(const std::string& folder, const std::string& service, DWORD instance, std::string* problem) {
  auto server = std::make_shared<Server>();
  server->service = service;
  server->path = folder + "/" + SocketName(service);
  server->instance = instance;
  Take take = TakeSocketName(folder, server->path, server.get(), problem);
  // The unused server is destroyed here. Its device and inode are still 0, so the Stop in its
  // destructor does not match and leaves the holder's socket file alone.
  if (take != Take::kOurs) return take;
  // The thread gets a plain pointer, which stays valid because Stop, run by the destructor at the
  // latest, joins it before the server goes.
  server->acceptThread = std::thread(&AcceptLoop, server.get());
  std::lock_guard lock(G().mutex);
  G().servers[server->path] = server;
  return Take::kOurs;
}

// An unknown instance is ignored, for example one that ended while its request was under way.
void SetError(DWORD instance, UINT error) {
  std::lock_guard lock(G().mutex);
  auto it = G().instances.find(instance);
  if (it != G().instances.end()) it->second.lastError = error;
}

bool StringOf(HSZ h, std::string* out) {
  std::lock_guard lock(G().mutex);
  auto it = G().strings.find(h);
  if (it == G().strings.end()) return false;
  *out = it->second;
  return true;
}

// Tab separates fields and newline ends a request, so a text containing either would be read as
// different fields on the other side.
bool Clean(const std::string& s) { return s.find_first_of("\t\n") == std::string::npos; }

}  // namespace

std::string DdeSocketFolder(std::string* problem) {
  std::string home = HomeFolder();
  if (home.empty()) {
    if (problem) *problem = "there is no settings folder for the DDE folder";
    return std::string();
  }
  std::string folder = home + "/dde";
  auto refuse = [&](const std::string& why) {
    if (problem) *problem = "the DDE folder " + folder + " " + why;
    return std::string();
  };
  // Its outcome is judged only by the checks below, which cover a folder that was there before
  // just as well as a new one.
  MakeFolders(folder);
  struct stat st{};
  // lstat does not follow a link, so a symbolic link in the folder's place is seen as such.
  if (::lstat(folder.c_str(), &st) != 0) return refuse(std::string("cannot be made: ") + std::strerror(errno));
  if (S_ISLNK(st.st_mode)) return refuse("is a symbolic link");
  if (!S_ISDIR(st.st_mode)) return refuse("is not a folder");
  if (st.st_uid != ::geteuid()) return refuse("belongs to another user");
  // A bit for group or others is enough to refuse: mode 0700 passes, 0750 does not.
  if (st.st_mode & (S_IRWXG | S_IRWXO)) return refuse("is open to other users");
  return folder;
}

DdeClaim DdeClaimService(const char* service, std::string* problem) {
  if (!service || !*service) return DdeClaim::kUnavailable;
  std::string folder = DdeSocketFolder(problem);
  if (folder.empty()) return DdeClaim::kUnavailable;
  if (ServerAt(folder + "/" + SocketName(service))) return DdeClaim::kClaimed;
  // Instance 0 holds the name without a callback; until DdeNameService puts an instance in,
  // CONNECT and EXECUTE are answered with 0.
  switch (StartServer(folder, service, 0, problem)) {
    case Take::kOurs:
      return DdeClaim::kClaimed;
    case Take::kLive:
      return DdeClaim::kHeld;
    case Take::kFailed:
      break;
  }
  return DdeClaim::kUnavailable;
}

void SetDdeServerLimitsForTesting(int serveWaitMs, int requestReadMs) {
  // Zero or a negative value leaves the limit as it is, so either can be changed alone.
  if (serveWaitMs > 0) gServeWaitMs = serveWaitMs;
  if (requestReadMs > 0) gRequestReadMs = requestReadMs;
}

UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD command, DWORD) {
  if (!instance) return DMLERR_INVALIDPARAMETER;
  // Only an instance that is a client and nothing else may come without a callback.
  if (!(command & APPCMD_CLIENTONLY) && !callback) return DMLERR_INVALIDPARAMETER;
  // Connects the message posted by HandleClient with the function that serves it on the thread
  // running the message loop.
  wm::SetThreadMessageHandler(RequestMessage(), &ServeThreadMessage);
  std::lock_guard lock(G().mutex);
  DWORD id = G().nextInstance++;
  G().instances[id] = Instance{callback, command, 0};
  *instance = id;
  return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD instance) {
  std::vector<std::shared_ptr<Server>> stopping;
  {
    std::lock_guard lock(G().mutex);
    if (!G().instances.erase(instance)) return FALSE;
    for (auto it = G().servers.begin(); it != G().servers.end();) {
      if (it->second->instance == instance) {
        // Moved out so that the servers outlive their map entries until Stop has finished with
        // them.
        stopping.push_back(std::move(it->second));
        it = G().servers.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& s : stopping) s->Stop();  // joins the server threads outside the lock
  return TRUE;
}

HSZ DdeCreateStringHandleA(DWORD instance, const char* text, int) {
  if (!text) return 0;
  std::lock_guard lock(G().mutex);
  if (!G().instances.count(instance)) return 0;
  // Each call gives a new handle, even for a text seen before, so equal handles are not the test
  // for equal names; DdeCmpStringHandles compares the texts.
  HSZ h = G().nextString++;
  G().strings[h] = text;
  return h;
}

BOOL DdeFreeStringHandle(DWORD, HSZ hsz) {
  std::lock_guard lock(G().mutex);
  return G().strings.erase(hsz) ? TRUE : FALSE;
}

DWORD DdeQueryStringA(DWORD, HSZ hsz, char* buffer, DWORD size, int) {
  std::lock_guard lock(G().mutex);
  auto it = G().strings.find(hsz);
  if (it == G().strings.end()) return 0;
  const std::string& s = it->second;
  // Without a buffer this answers the length, not counting the terminating zero.
  if (!buffer) return static_cast<DWORD>(s.size());
  if (size == 0) return 0;
  // Leaves room for the zero: "progman" with a size of 4 gives "pro" and the answer 3.
  size_t n = std::min<size_t>(s.size(), size - 1);
  std::memcpy(buffer, s.data(), n);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

int DdeCmpStringHandles(HSZ a, HSZ b) {
  std::lock_guard lock(G().mutex);
  auto ia = G().strings.find(a), ib = G().strings.find(b);
  // A handle that is not known compares like an empty text.
  std::string sa = ia == G().strings.end() ? "" : Lower(ia->second);
  std::string sb = ib == G().strings.end() ? "" : Lower(ib->second);
  if (a == b || sa == sb) return 0;
  return sa < sb ? -1 : 1;
}

HDDEDATA DdeNameService(DWORD instance, HSZ service, HSZ, UINT command) {
  std::string name;
  {
    std::lock_guard lock(G().mutex);
    auto inst = G().instances.find(instance);
    auto s = G().strings.find(service);
    if (inst == G().instances.end() || s == G().strings.end()) return 0;
    name = s->second;
  }
  std::string folder = DdeSocketFolder();
  if (folder.empty()) {
    SetError(instance, DMLERR_SYS_ERROR);
    return 0;
  }
  std::string path = folder + "/" + SocketName(name);
  if (command & DNS_UNREGISTER) {
    std::shared_ptr<Server> old;
    {
      std::lock_guard lock(G().mutex);
      auto it = G().servers.find(path);
      // A service can be withdrawn only by the instance that registered it; a bare claim, with
      // instance 0, is not withdrawn here either.
      if (it == G().servers.end() || it->second->instance != instance) return 0;
      old = std::move(it->second);
      G().servers.erase(it);
    }
    // Called without the global mutex, since it waits for the server's threads to end.
    old->Stop();
    return 1;
  }
  if (!(command & DNS_REGISTER)) return 0;
  if (std::shared_ptr<Server> held = ServerAt(path)) {
    // Claimed by this process before: the claim gets its callback.
    DWORD none = 0;
    // The exchange succeeds only while the claim has no instance. When it fails, `none` receives
    // the present one, so registering the same service twice from one instance also answers 1, and
    // a different instance gets 0.
    return held->instance.compare_exchange_strong(none, instance) || none == instance ? 1 : 0;
  }
  if (StartServer(folder, name, instance, nullptr) != Take::kOurs) {
    SetError(instance, DMLERR_SYS_ERROR);
    return 0;
  }
  return 1;
}

DWORD DdeGetData(HDDEDATA data, BYTE* buffer, DWORD max, DWORD offset) {
  std::lock_guard lock(G().mutex);
  auto it = G().data.find(data);
  if (it == G().data.end()) return 0;
  const std::string& s = it->second;
  if (!buffer) return static_cast<DWORD>(s.size());
  if (offset >= s.size()) return 0;
  // Copies what is left from the offset, at most `max`: 10 bytes from offset 8 with room for 8
  // give 2. No terminating zero is added.
  size_t n = std::min<size_t>(s.size() - offset, max);
  std::memcpy(buffer, s.data() + offset, n);
  return static_cast<DWORD>(n);
}

BOOL DdeFreeDataHandle(HDDEDATA data) {
  std::lock_guard lock(G().mutex);
  return G().data.erase(data) ? TRUE : FALSE;
}

UINT DdeGetLastError(DWORD instance) {
  std::lock_guard lock(G().mutex);
  auto it = G().instances.find(instance);
  if (it == G().instances.end()) return DMLERR_DLL_NOT_INITIALIZED;
  UINT e = it->second.lastError;
  // Reading the error clears it, so a second call reports no error.
  it->second.lastError = 0;
  return e;
}

HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, void*) {
  std::string svc, top;
  // Both texts go into the request line, so a separator inside one is refused before anything is
  // sent.
  if (!StringOf(service, &svc) || !StringOf(topic, &top) || !Clean(svc) || !Clean(top)) {
    SetError(instance, DMLERR_INVALIDPARAMETER);
    return 0;
  }
  std::string folder = DdeSocketFolder();
  if (folder.empty()) {
    SetError(instance, DMLERR_NO_CONV_ESTABLISHED);
    return 0;
  }
  std::string path = folder + "/" + SocketName(svc);
  long accepted = 0;
  // The server's callback has to accept: an answer of 0 is a refusal and leads to the same error
  // as no answer.
  if (!AskValue(path, "CONNECT\t" + svc + "\t" + top + "\n", &accepted) || !accepted) {
    SetError(instance, DMLERR_NO_CONV_ESTABLISHED);
    return 0;
  }
  std::lock_guard lock(G().mutex);
  HCONV h = G().nextConv++;
  G().conversations[h] = Conversation{instance, path, svc, top};
  return h;
}

// Drops the local record only; the server is not told, as it keeps nothing about the conversation.
BOOL DdeDisconnect(HCONV conv) {
  std::lock_guard lock(G().mutex);
  return G().conversations.erase(conv) ? TRUE : FALSE;
}

HDDEDATA DdeClientTransaction(const BYTE* data, DWORD length, HCONV conv, HSZ, UINT, UINT type, DWORD timeoutMs,
                              DWORD* result) {
  if (result) *result = 0;
  Conversation c;
  {
    std::lock_guard lock(G().mutex);
    auto it = G().conversations.find(conv);
    if (it == G().conversations.end()) return 0;
    // A copy, so that the mutex is free during the exchange, which can take as long as the
    // timeout.
    c = it->second;
  }
  if (type != XTYP_EXECUTE || (!data && length) || length > kMaxExecute) {
    SetError(c.instance, DMLERR_INVALIDPARAMETER);
    return 0;
  }
  std::string payload(reinterpret_cast<const char*>(data), length);
  // An execute string ends at its terminating zero.
  size_t zero = payload.find('\0');
  // An execute text "[open]" passed with its zero as 7 bytes is sent with the length 6.
  if (zero != std::string::npos) payload.resize(zero);
  long flags = 0;
  std::string request = "EXECUTE\t" + c.service + "\t" + c.topic + "\t" + std::to_string(payload.size()) + "\n" + payload;
  // Zero means the default of 10 seconds, and longer waits are cut to 60; a timeout of all ones is
  // therefore a wait of one minute.
  int wait = timeoutMs ? static_cast<int>(std::min<DWORD>(timeoutMs, 60000)) : 10000;
  switch (Ask(c.path, request, &flags, wait)) {
    case Answer::kBusy:
      if (result) *result = DDE_FBUSY;
      SetError(c.instance, DMLERR_BUSY);
      return 0;
    case Answer::kNone:
      SetError(c.instance, DMLERR_EXECACKTIMEOUT);
      return 0;
    case Answer::kValue:
      break;
  }
  if (result) *result = static_cast<DWORD>(flags);
  // The 1 only says that the server acknowledged the command; it is not a key in G().data.
  return (flags & DDE_FACK) ? 1 : 0;
}

namespace wm {

HWND FindRemoteWindow(const char* className, const char* title) {
  if (!title || !Clean(title) || (className && reinterpret_cast<uintptr_t>(className) >= 0x10000 && !Clean(className))) {
    return 0;
  }
  // A class pointer below 0x10000 is an atom, which means nothing in another process, so it is
  // sent as an empty class and matches any.
  std::string cls = (className && reinterpret_cast<uintptr_t>(className) >= 0x10000) ? className : "";
  std::string folder = DdeSocketFolder();
  if (folder.empty()) return 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> sockets;
  while (dirent* e = ::readdir(dir)) {
    std::string n = e->d_name;
    // Longer than the ending itself, so a bare ".sock" is passed over, as is the lock file.
    if (n.size() > 5 && n.compare(n.size() - 5, 5, ".sock") == 0) sockets.push_back(folder + "/" + n);
  }
  ::closedir(dir);
  {
    // Our own servers would answer from this process, which already looked.
    std::lock_guard lock(G().mutex);
    // Asking one of them would also wait for this process's message loop, which the present call
    // may be holding up.
    for (auto& [path, s] : G().servers) sockets.erase(std::remove(sockets.begin(), sockets.end(), path), sockets.end());
  }
  for (const std::string& path : sockets) {
    long remote = 0;
    // A server that is silent, busy or without such a window is skipped; each may take up to 2
    // seconds, and the first match ends the search.
    if (!AskValue(path, "FIND\t" + cls + "\t" + title + "\n", &remote, 2000) || remote <= 0) continue;
    EnsureDesktop();
    // The caller gets an ordinary local handle for a window that only stands for the remote one. A
    // filled remotePath marks it as such, and RemoteWindowCall uses both remote fields to forward
    // calls.
    auto w = std::make_shared<Window>();
    w->cls = std::make_shared<WindowClass>();
    w->cls->name = cls;
    w->text = title;
    w->remotePath = path;
    w->remoteHwnd = static_cast<HWND>(remote);
    w->parent = 0;
    HWND h = S().windows.Add(w);
    w->hwnd = h;
    return h;
  }
  return 0;
}

bool IsRemoteWindow(HWND hwnd) {
  auto w = Get(hwnd);
  return w && !w->remotePath.empty();
}

// Answers -1 when the window is not remote or the exchange fails, a busy server included. `op` is
// one of the names Serve compares after CALL; one it does not know gives 0.
LONG RemoteWindowCall(HWND hwnd, const char* op, LONG arg) {
  auto w = Get(hwnd);
  if (!w || w->remotePath.empty()) return -1;
  long value = 0;
  if (!AskValue(w->remotePath, std::string("CALL\t") + op + "\t" + std::to_string(w->remoteHwnd) + "\t" + std::to_string(arg) + "\n",
           &value)) {
    return -1;
  }
  return static_cast<LONG>(value);
}

}  // namespace wm
}  // namespace host
