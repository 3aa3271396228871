#include "support/FakeTi89.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

// The link library's header is C written for C compilers.
#define restrict __restrict
#include <ticables.h>
#undef restrict

namespace marrowgate::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The commands of the TI-89's link protocol.
enum : std::uint8_t {
    CmdVariableHeader = 0x06,
    CmdContinue = 0x09,
    CmdData = 0x15,
    CmdSkip = 0x36,
    CmdAcknowledge = 0x56,
    CmdNextBlock = 0x78,
    CmdReady = 0x68,
    CmdDelete = 0x88,
    CmdEnd = 0x92,
    CmdRequestToSend = 0xC9,
};
// Packets that carry data after their four-byte header.
bool CarriesData(std::uint8_t Command) {
    switch (Command) {
        case CmdVariableHeader:
        case CmdData:
        case CmdSkip:
        case CmdDelete:
        case CmdRequestToSend:
        case 0xA2:
        case 0xB7:
        case 0xCA:
            return true;
        default:
            return false;
    }
}
// The cable's own waits, in tenths of a second. Reading, a tenth: after a link program closes
// its end the cable may say there is something to read when there is not, and the fake must
// soon notice that it is to stop. Sending, two seconds: the virtual cable gives a send up once
// its wait has passed on the clock, and under load this thread may be held back for a while;
// half an answer would throw the link program off for the rest of the conversation.
constexpr int ReadWait = 1;
constexpr int SendWait = 20;
// The type a Flash application is announced with.
constexpr int FlashApplicationType = 0x24;
// What the calculator says of a variable it will not take: it cannot be overwritten.
constexpr std::uint8_t RefusedCode = 0x01;

struct TPacket {
    std::uint8_t Command = 0;
    Bytes Data;
};

/// A variable request's folder\name, size and type: size (4 bytes, LSB first), type, name
/// length, name.
TReceivedVariable Announced(const Bytes& Data) {
    TReceivedVariable Variable;
    if (Data.size() < 6) return Variable;
    Variable.Size = Data[0] | (Data[1] << 8) | (Data[2] << 16) | (std::uint32_t(Data[3]) << 24);
    Variable.Type = Data[4];
    const std::string Full(Data.begin() + 6,
                           Data.begin() + std::min<std::size_t>(Data.size(), 6 + Data[5]));
    const std::size_t Slash = Full.find('\\');
    Variable.Folder = Slash == std::string::npos ? "" : Full.substr(0, Slash);
    Variable.Name = Slash == std::string::npos ? Full : Full.substr(Slash + 1);
    return Variable;
}

}  // namespace

struct TFakeTi89::TCable {
    CableHandle* Handle = nullptr;
    const std::atomic<bool>& Stop;
    std::uint8_t MachineId;

    /// Waits for one byte until it comes or the fake stops; false when it stops. A link
    /// program that closed its end leaves the cable readable with nothing to read: the fake
    /// waits on for the next one.
    bool ReceiveByte(std::uint8_t& Byte) {
        while (!Stop) {
            CableStatus Status = STATUS_NONE;
            ticables_cable_check(Handle, &Status);
            if ((Status & STATUS_RX) && ticables_cable_recv(Handle, &Byte, 1) == 0) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    bool Receive(std::uint8_t* Data, std::size_t Size) {
        for (std::size_t I = 0; I < Size; ++I)
            if (!ReceiveByte(Data[I])) return false;
        return true;
    }
    bool Receive(TPacket& Packet) {
        std::uint8_t Header[4];
        if (!Receive(Header, 4)) return false;
        Packet.Command = Header[1];
        Packet.Data.clear();
        if (!CarriesData(Packet.Command)) return true;
        std::size_t Length = Header[2] | (Header[3] << 8);
        // A block of a Flash application fills 64 KB, which the length field counts as 0.
        if (Length == 0 && Packet.Command == CmdData) Length = 0x10000;
        Packet.Data.resize(Length);
        std::uint8_t Sum[2];
        return Receive(Packet.Data.data(), Packet.Data.size()) && Receive(Sum, 2);
    }
    /// Sends one packet whole; false when the cable took it only in part.
    bool Send(std::uint8_t Command, const Bytes& Data = {}) {
        Bytes Packet = {MachineId, Command, std::uint8_t(Data.size()),
                        std::uint8_t(Data.size() >> 8)};
        if (!Data.empty()) {
            std::uint16_t Sum = 0;
            for (std::uint8_t B : Data)
                Sum += B;
            Packet.insert(Packet.end(), Data.begin(), Data.end());
            Packet.push_back(Sum & 0xFF);
            Packet.push_back(Sum >> 8);
        }
        ticables_options_set_timeout(Handle, SendWait);
        const bool Sent = ticables_cable_send(Handle, Packet.data(), Packet.size()) == 0;
        ticables_options_set_timeout(Handle, ReadWait);
        return Sent;
    }
};

void UseAVirtualCableOfOurOwn() {
    // The cable is a System V segment keyed on /tmp: an IPC namespace of our own is enough
    // (a private /tmp would hide a checkout or build that lies there).
    if (::geteuid() == 0 && ::unshare(CLONE_NEWIPC) == 0) return;
    if (!HoldTheVirtualCable())
        std::fprintf(stderr, "another program holds the virtual cable: the link tests may fail\n");
}

bool HoldTheVirtualCable() {
    // Held by this process alone (never inherited: an X server it starts must not keep it).
    static const int Lock =
        ::open("/tmp/marrowgate-virtual-cable.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (Lock < 0) return false;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (::flock(Lock, LOCK_EX | LOCK_NB) != 0) {
        if (std::chrono::steady_clock::now() > Deadline) return false;
        ::usleep(100000);
    }
    return true;
}

void ClearStaleVirtualCable() {
    const int Segment = ::shmget(::ftok("/tmp", '4'), 0, 0);
    shmid_ds State{};
    if (Segment >= 0 && ::shmctl(Segment, IPC_STAT, &State) == 0 && State.shm_nattch == 0)
        ::shmctl(Segment, IPC_RMID, nullptr);
}

TFakeTi89::TFakeTi89(TFakeTi89Options Options) : Options_(std::move(Options)) {
    ClearStaleVirtualCable();
    ticables_library_init();
    Cable_ = std::make_unique<TCable>(
        TCable{ticables_handle_new(CABLE_TIE, PORT_1), Stop_, Options_.MachineId});
    ticables_options_set_timeout(Cable_->Handle, ReadWait);
    if (ticables_cable_open(Cable_->Handle) != 0) {
        ticables_handle_del(Cable_->Handle);
        throw std::runtime_error("the fake TI-89 cannot open the virtual cable");
    }
    Thread_ = std::thread([this] { Answer(); });
}

TFakeTi89::~TFakeTi89() {
    Stop_ = true;
    Thread_.join();
    ticables_cable_close(Cable_->Handle);
    ticables_handle_del(Cable_->Handle);
}

std::vector<TReceivedVariable> TFakeTi89::Received() const {
    std::lock_guard<std::mutex> Lock(Mutex_);
    return Received_;
}

void TFakeTi89::Reply(std::uint8_t Command, const std::vector<std::uint8_t>& Data) {
    if (!Cable_->Send(Command, Data)) ++Faults_;
}

void TFakeTi89::Answer() {
    TReceivedVariable Pending;
    bool HasData = false;
    for (TPacket Packet; Cable_->Receive(Packet);) {
        if (!Options_.Answers) continue;
        switch (Packet.Command) {
            case CmdRequestToSend:
            case CmdVariableHeader: {
                Pending = Announced(Packet.Data);
                HasData = false;
                Reply(CmdAcknowledge);
                const bool Refused = Pending.Folder + "\\" + Pending.Name == Options_.Refused;
                if (Refused)
                    Reply(CmdSkip, {RefusedCode});
                else
                    Reply(CmdContinue);
                break;
            }
            case CmdData: {
                std::uint16_t Sum = 0;
                // Four bytes of nothing lead a variable's own data; a Flash application's
                // comes as it is.
                const std::size_t First = Pending.Type == FlashApplicationType ? 0 : 4;
                for (std::size_t I = First; I < Packet.Data.size(); ++I)
                    Sum += Packet.Data[I];
                Pending.Checksum += Sum;  // an application may come in several blocks
                HasData = true;
                Reply(CmdAcknowledge);
                break;
            }
            case CmdEnd: {
                Reply(CmdAcknowledge);
                std::lock_guard<std::mutex> Lock(Mutex_);
                if (HasData) Received_.push_back(Pending);
                HasData = false;
                break;
            }
            case CmdNextBlock:  // another block of an application follows: ready for it
                Reply(CmdAcknowledge);
                Reply(CmdContinue);
                break;
            case CmdAcknowledge:
                break;
            default:  // ready, delete and whatever else: yes
                Reply(CmdAcknowledge);
                break;
        }
    }
}

}  // namespace marrowgate::test
