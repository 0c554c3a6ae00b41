#include "host/user/dde.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "host/kernel/text_case.h"
#include "host/user/activation.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

constexpr uint32_t kMaxExecute = 65536;  // a request never asks for more
constexpr size_t kMaxLine = 4096;

std::string Lower(std::string s) { return LowerAscii(std::move(s)); }

// --- sockets -----------------------------------------------------------------

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads until '\n' (not kept), at most kMaxLine bytes, waiting up to `timeoutMs`.
bool ReadLine(int fd, std::string* line, int timeoutMs) {
  line->clear();
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char c;
    ssize_t n = ::recv(fd, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    if (line->size() >= kMaxLine) return false;
    *line += c;
  }
}

bool ReadBytes(int fd, std::string* out, uint32_t count, int timeoutMs) {
  out->clear();
  while (out->size() < count) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char buf[1024];
    size_t want = std::min<size_t>(sizeof buf, count - out->size());
    ssize_t n = ::recv(fd, buf, want, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out->append(buf, static_cast<size_t>(n));
  }
  return true;
}

bool MakeAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.size() + 1 > sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

int ConnectTo(const std::string& path) {
  sockaddr_un addr;
  if (!MakeAddress(path, &addr)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One request and its one-line answer ("OK value").
bool Ask(const std::string& path, const std::string& request, long* value, int timeoutMs = 5000) {
  int fd = ConnectTo(path);
  if (fd < 0) return false;
  std::string line;
  bool ok = WriteAll(fd, request) && ReadLine(fd, &line, timeoutMs);
  ::close(fd);
  if (!ok || line.rfind("OK ", 0) != 0) return false;
  char* end = nullptr;
  *value = std::strtol(line.c_str() + 3, &end, 10);
  return end && *end == 0;
}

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

struct Conversation {
  std::string path;
  std::string service;
  std::string topic;
};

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
  std::map<std::string, std::unique_ptr<Server>> servers;  // by socket path
};
Globals& G() {
  static Globals g;
  return g;
}

// --- the server ----------------------------------------------------------------

struct Request {
  std::vector<std::string> fields;
  std::string payload;
  bool done = false;
  long answer = 0;
};

struct Server {
  DWORD instance = 0;
  std::string service;
  std::string path;
  int listenFd = -1;
  std::atomic<bool> stop{false};
  std::thread thread;
  std::mutex mutex;
  std::condition_variable cv;
  std::map<WPARAM, Request*> pending;
  WPARAM nextId = 1;

  ~Server() {
    stop = true;
    if (listenFd >= 0) ::shutdown(listenFd, SHUT_RDWR);
    if (thread.joinable()) thread.join();
    if (listenFd >= 0) ::close(listenFd);
    ::unlink(path.c_str());
    std::lock_guard lock(mutex);
    for (auto& [id, r] : pending) {
      r->done = true;
      r->answer = 0;
    }
    cv.notify_all();
  }
};

UINT RequestMessage() {
  static UINT id = RegisterWindowMessageA("OrvandelDdeRequest");
  return id;
}

// Runs on the user-interface thread.
long Serve(Server& server, const Request& r) {
  const auto& f = r.fields;
  if (f.empty()) return 0;
  Instance inst;
  {
    std::lock_guard lock(G().mutex);
    auto it = G().instances.find(server.instance);
    if (it == G().instances.end()) return 0;
    inst = it->second;
  }
  if ((f[0] == "CONNECT" || f[0] == "EXECUTE") && f.size() >= 3) {
    if (!inst.callback) return 0;
    HSZ service = DdeCreateStringHandleA(server.instance, f[1].c_str(), CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(server.instance, f[2].c_str(), CP_WINANSI);
    long answer = 0;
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
      DdeFreeDataHandle(data);
    }
    DdeFreeStringHandle(server.instance, service);
    DdeFreeStringHandle(server.instance, topic);
    return answer;
  }
  if (f[0] == "FIND" && f.size() >= 3) {
    return static_cast<long>(FindWindowExA(0, 0, f[1].empty() ? nullptr : f[1].c_str(), f[2].c_str()));
  }
  if (f[0] == "CALL" && f.size() >= 4) {
    HWND h = static_cast<HWND>(std::strtoul(f[2].c_str(), nullptr, 10));
    long arg = std::strtol(f[3].c_str(), nullptr, 10);
    if (!IsWindow(h) || wm::IsRemoteWindow(h)) return -1;
    if (f[1] == "ISWINDOW") return 1;
    if (f[1] == "ISICONIC") return IsIconic(h);
    if (f[1] == "SHOW") return ShowWindow(h, static_cast<int>(arg));
    if (f[1] == "FOREGROUND") {
      SetAppActive(true);
      return SetForegroundWindow(h);
    }
  }
  return 0;
}

void ServeThreadMessage(WPARAM id, LPARAM) {
  // Find the server and request the id belongs to.
  std::vector<Server*> servers;
  {
    std::lock_guard lock(G().mutex);
    for (auto& [path, s] : G().servers) servers.push_back(s.get());
  }
  for (Server* s : servers) {
    Request* r = nullptr;
    {
      std::lock_guard lock(s->mutex);
      auto it = s->pending.find(id);
      if (it == s->pending.end()) continue;
      r = it->second;
      s->pending.erase(it);
    }
    long answer = Serve(*s, *r);
    std::lock_guard lock(s->mutex);
    r->answer = answer;
    r->done = true;
    s->cv.notify_all();
    return;
  }
}

void HandleConnection(Server& s, int fd) {
  std::string line;
  if (!ReadLine(fd, &line, 5000)) return;
  Request r;
  r.fields = Fields(line);
  if (r.fields[0] == "EXECUTE") {
    if (r.fields.size() < 4) return;
    char* end = nullptr;
    unsigned long len = std::strtoul(r.fields[3].c_str(), &end, 10);
    if (!end || *end != 0 || len > kMaxExecute) return;  // outside input: refuse absurd lengths
    if (!ReadBytes(fd, &r.payload, static_cast<uint32_t>(len), 5000)) return;
  }
  WPARAM id;
  {
    std::lock_guard lock(s.mutex);
    id = s.nextId++;
    s.pending[id] = &r;
  }
  PostThreadMessageA(0, RequestMessage(), id, 0);
  std::unique_lock lock(s.mutex);
  // The user-interface thread answers when its loop dispatches the request.
  bool answered = s.cv.wait_for(lock, std::chrono::seconds(10), [&] { return r.done || s.stop.load(); });
  if (!r.done) s.pending.erase(id);
  lock.unlock();
  if (answered && r.done) WriteAll(fd, "OK " + std::to_string(r.answer) + "\n");
}

void ServerLoop(Server* s) {
  while (!s->stop) {
    pollfd p{s->listenFd, POLLIN, 0};
    int r = ::poll(&p, 1, 200);
    if (r <= 0) continue;
    int fd = ::accept4(s->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    HandleConnection(*s, fd);
    ::close(fd);
  }
}

std::string HomeFolder() {
  if (const char* h = std::getenv("ORVANDEL_HOME"); h && *h) return h;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/orvandel";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/orvandel";
  return "/tmp/orvandel";
}

void MakeFolders(const std::string& path) {
  std::string cur;
  std::stringstream ss(path);
  std::string part;
  if (!path.empty() && path[0] == '/') cur = "/";
  while (std::getline(ss, part, '/')) {
    if (part.empty()) continue;
    cur += part + "/";
    ::mkdir(cur.c_str(), 0700);
  }
}

std::string SocketPath(const std::string& service) { return DdeSocketFolder() + "/" + Lower(service) + ".sock"; }

}  // namespace

std::string DdeSocketFolder() {
  std::string folder = HomeFolder() + "/dde";
  MakeFolders(folder);
  return folder;
}

UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD command, DWORD) {
  if (!instance) return DMLERR_INVALIDPARAMETER;
  if (!(command & APPCMD_CLIENTONLY) && !callback) return DMLERR_INVALIDPARAMETER;
  wm::SetThreadMessageHandler(RequestMessage(), &ServeThreadMessage);
  std::lock_guard lock(G().mutex);
  DWORD id = G().nextInstance++;
  G().instances[id] = Instance{callback, command, 0};
  *instance = id;
  return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD instance) {
  std::vector<std::unique_ptr<Server>> stopping;
  {
    std::lock_guard lock(G().mutex);
    if (!G().instances.erase(instance)) return FALSE;
    for (auto it = G().servers.begin(); it != G().servers.end();) {
      if (it->second->instance == instance) {
        stopping.push_back(std::move(it->second));
        it = G().servers.erase(it);
      } else {
        ++it;
      }
    }
  }
  stopping.clear();  // joins the server threads outside the lock
  return TRUE;
}

HSZ DdeCreateStringHandleA(DWORD instance, const char* text, int) {
  if (!text) return 0;
  std::lock_guard lock(G().mutex);
  if (!G().instances.count(instance)) return 0;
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
  if (!buffer) return static_cast<DWORD>(s.size());
  if (size == 0) return 0;
  size_t n = std::min<size_t>(s.size(), size - 1);
  std::memcpy(buffer, s.data(), n);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

int DdeCmpStringHandles(HSZ a, HSZ b) {
  std::lock_guard lock(G().mutex);
  auto ia = G().strings.find(a), ib = G().strings.find(b);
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
  std::string path = SocketPath(name);
  if (command & DNS_UNREGISTER) {
    std::unique_ptr<Server> old;
    {
      std::lock_guard lock(G().mutex);
      auto it = G().servers.find(path);
      if (it == G().servers.end()) return 0;
      old = std::move(it->second);
      G().servers.erase(it);
    }
    return 1;
  }
  if (!(command & DNS_REGISTER)) return 0;
  // A socket file left by a program that ended is taken over; a live one is not.
  long dummy;
  if (Ask(path, "CALL\tISWINDOW\t0\t0\n", &dummy, 1000)) return 0;
  ::unlink(path.c_str());
  auto server = std::make_unique<Server>();
  server->instance = instance;
  server->service = name;
  server->path = path;
  sockaddr_un addr;
  if (!MakeAddress(path, &addr)) return 0;
  server->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server->listenFd < 0) return 0;
  if (::bind(server->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(server->listenFd, 8) != 0) {
    ::close(server->listenFd);
    server->listenFd = -1;
    return 0;
  }
  ::chmod(path.c_str(), 0600);
  server->thread = std::thread(&ServerLoop, server.get());
  std::lock_guard lock(G().mutex);
  G().servers[path] = std::move(server);
  return 1;
}

DWORD DdeGetData(HDDEDATA data, BYTE* buffer, DWORD max, DWORD offset) {
  std::lock_guard lock(G().mutex);
  auto it = G().data.find(data);
  if (it == G().data.end()) return 0;
  const std::string& s = it->second;
  if (!buffer) return static_cast<DWORD>(s.size());
  if (offset >= s.size()) return 0;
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
  it->second.lastError = 0;
  return e;
}

namespace {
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

bool Clean(const std::string& s) { return s.find_first_of("\t\n") == std::string::npos; }
}  // namespace

HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, void*) {
  std::string svc, top;
  if (!StringOf(service, &svc) || !StringOf(topic, &top) || !Clean(svc) || !Clean(top)) {
    SetError(instance, DMLERR_INVALIDPARAMETER);
    return 0;
  }
  std::string path = SocketPath(svc);
  long accepted = 0;
  if (!Ask(path, "CONNECT\t" + svc + "\t" + top + "\n", &accepted) || !accepted) {
    SetError(instance, DMLERR_NO_CONV_ESTABLISHED);
    return 0;
  }
  std::lock_guard lock(G().mutex);
  HCONV h = G().nextConv++;
  G().conversations[h] = Conversation{path, svc, top};
  return h;
}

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
    c = it->second;
  }
  if (type != XTYP_EXECUTE || (!data && length) || length > kMaxExecute) return 0;
  std::string payload(reinterpret_cast<const char*>(data), length);
  // An execute string ends at its terminating zero.
  size_t zero = payload.find('\0');
  if (zero != std::string::npos) payload.resize(zero);
  long flags = 0;
  std::string request = "EXECUTE\t" + c.service + "\t" + c.topic + "\t" + std::to_string(payload.size()) + "\n" + payload;
  int wait = timeoutMs ? static_cast<int>(std::min<DWORD>(timeoutMs, 60000)) : 10000;
  if (!Ask(c.path, request, &flags, wait)) return 0;
  if (result) *result = static_cast<DWORD>(flags);
  return (flags & DDE_FACK) ? 1 : 0;
}

namespace wm {

HWND FindRemoteWindow(const char* className, const char* title) {
  if (!title || !Clean(title) || (className && reinterpret_cast<uintptr_t>(className) >= 0x10000 && !Clean(className))) {
    return 0;
  }
  std::string cls = (className && reinterpret_cast<uintptr_t>(className) >= 0x10000) ? className : "";
  std::string folder = DdeSocketFolder();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> sockets;
  while (dirent* e = ::readdir(dir)) {
    std::string n = e->d_name;
    if (n.size() > 5 && n.compare(n.size() - 5, 5, ".sock") == 0) sockets.push_back(folder + "/" + n);
  }
  ::closedir(dir);
  {
    // Our own servers would answer from this process, which already looked.
    std::lock_guard lock(G().mutex);
    for (auto& [path, s] : G().servers) sockets.erase(std::remove(sockets.begin(), sockets.end(), path), sockets.end());
  }
  for (const std::string& path : sockets) {
    long remote = 0;
    if (!Ask(path, "FIND\t" + cls + "\t" + title + "\n", &remote, 2000) || remote == 0) continue;
    EnsureDesktop();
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

LONG RemoteWindowCall(HWND hwnd, const char* op, LONG arg) {
  auto w = Get(hwnd);
  if (!w || w->remotePath.empty()) return -1;
  long value = 0;
  if (!Ask(w->remotePath, std::string("CALL\t") + op + "\t" + std::to_string(w->remoteHwnd) + "\t" + std::to_string(arg) + "\n",
           &value)) {
    return -1;
  }
  return static_cast<LONG>(value);
}

}  // namespace wm
}  // namespace host
