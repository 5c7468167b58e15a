#include "platform/serial_device.h"

#include <utility>

namespace zvu::platform {

// Only opening and closing differ by system: a move hands the line over as it stands.

SerialDevice::~SerialDevice() {
    close();
}

SerialDevice::SerialDevice(SerialDevice&& other) noexcept
    : m_fd(std::move(other.m_fd)), m_baud(std::exchange(other.m_baud, 0)),
      m_path(std::move(other.m_path)), m_lastError(std::move(other.m_lastError)),
      m_outputQueue(std::move(other.m_outputQueue)) {}

SerialDevice& SerialDevice::operator=(SerialDevice&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = std::move(other.m_fd);
        m_baud = std::exchange(other.m_baud, 0);
        m_path = std::move(other.m_path);
        m_lastError = std::move(other.m_lastError);
        m_outputQueue = std::move(other.m_outputQueue);
    }
    return *this;
}

void SerialDevice::setOutputQueueQuery(OutputQueueQuery query) {
    m_outputQueue = std::move(query);
}

} // namespace zvu::platform
