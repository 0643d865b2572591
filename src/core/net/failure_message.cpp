#include "core/net/failure_message.h"

#include "core/net/failure_kinds.h"

namespace quorvella::net {

std::string status_sentence(unsigned status) {
  if (status == 400)
    return "站点配置有误，请检查后重试";
  if (status == 401 || status == 403)
    return "登录状态已失效，请重新登录";
  if (status == 404)
    return "站点接口不存在，请检查地址";
  if (status == 408)
    return "站点响应超时，请稍后重试";
  if (status == 429)
    return "请求过于频繁，请稍后重试";
  if (status >= 500 && status <= 599)
    return "站点服务异常，请稍后重试";
  return "获取站点信息失败，请稍后重试";
}

std::string failure_message(const StationFailure& failure) {
  return failure_row(failure.kind).sentence(failure);
}

} // namespace quorvella::net
