// The machine tag: a short hash of the machine identifier that the stored credentials are bound to. The
// identifier itself is never shown.
import { useEffect, useState } from 'react';
import { invoke } from '../../../lib/bridge';
import { ShieldCheckIcon } from '../../../ui/icons/settings-icons';

/** The first 4 bytes of the SHA-256 of the trimmed identifier, in upper-case hexadecimal; empty for a blank one. */
export async function machineTag(machineId: string): Promise<string> {
  const trimmed = machineId.trim();
  if (!trimmed) return '';
  const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(trimmed)));
  return Array.from(hash.subarray(0, 4), (b) => b.toString(16).padStart(2, '0').toUpperCase()).join('');
}

export function MachineTagCard() {
  const [tag, setTag] = useState('');
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    let shown = true;
    invoke('get_machine_uuid')
      .then((id) => machineTag(typeof id === 'string' ? id : ''))
      .then(
        (result) => {
          if (!shown) return;
          if (result) setTag(result);
          else setFailed(true);
        },
        () => {
          if (shown) setFailed(true);
        },
      );
    return () => {
      shown = false;
    };
  }, []);

  return (
    <div className="rounded-2xl border border-emerald-200 bg-emerald-50 p-4 text-emerald-900">
      <div className="flex items-center gap-2">
        <ShieldCheckIcon size={18} className="text-emerald-600" />
        <div className="text-sm font-bold">本地凭据安全</div>
      </div>
      <p className="mt-2 text-xs leading-5 text-emerald-800">
        账号、密码已与本机绑定加密，配置文件即使被复制到其它电脑也无法读取。
      </p>
      <div className="mt-3 flex items-center justify-between rounded-xl bg-white px-3 py-2">
        <span className="text-xs text-gray-500">本机标识</span>
        <span className="font-mono text-sm font-extrabold tracking-[0.2em] text-gray-900" data-testid="machine-tag">
          {failed ? '读取失败' : tag || '计算中…'}
        </span>
      </div>
      <p className="mt-2 text-xs leading-5 text-emerald-800">更换电脑或重装系统后请通过“导入配置”恢复数据。</p>
    </div>
  );
}
