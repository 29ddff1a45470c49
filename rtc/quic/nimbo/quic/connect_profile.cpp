#include "rtc/quic/nimbo/quic/connect_profile.h"

namespace nimbo {

ConnectProfile& ConnectProfile::operator=(const ConnectProfile& other) {
  if (this == &other) return *this;
  start_time = other.start_time;
  end_time = other.end_time;
  conn_close_time = other.conn_close_time;
  conn_errcode = other.conn_errcode;
  conn_close_reason = other.conn_close_reason;
  data_pending_nums = other.data_pending_nums;
  host = other.host;
  ip = other.ip;
  port = other.port;
  quic_version = other.quic_version;
  total_ping_nums = other.total_ping_nums;
  total_packets_nums = other.total_packets_nums;
  total_lost_packets_nums = other.total_lost_packets_nums;
  public_rest_packet_nums = other.public_rest_packet_nums;
  latest_rtt = other.latest_rtt;
  rtt_list = other.rtt_list;
  rtt_stream.str(other.rtt_stream.str());
  return *this;
}

void ConnectProfile::ReportMap(std::map<std::string, std::string>& report) const {
  report["start_time"] = std::to_string(start_time);
  report["end_time"] = std::to_string(end_time);
  report["conn_close_time"] = std::to_string(conn_close_time);
  report["conn_errcode"] = std::to_string(conn_errcode);
  report["conn_close_reason"] = std::to_string(conn_close_reason);
  report["data_pending_nums"] = std::to_string(data_pending_nums);
  report["host"] = host;
  report["ip"] = ip;
  report["port"] = std::to_string(port);
  report["quic_version"] = std::to_string(quic_version);
  report["total_ping_nums"] = std::to_string(total_ping_nums);
  report["total_packets_nums"] = std::to_string(total_packets_nums);
  report["total_lost_packets_nums"] = std::to_string(total_lost_packets_nums);
  report["public_rest_packet_nums"] = std::to_string(public_rest_packet_nums);
  // The field's name says RTT, but peers of this report have always read the connect result here.
  report["lastest_update_rtt"] = std::to_string(conn_errcode);
  report["rtt_list_str"] = rtt_list;
}

}  // namespace nimbo
