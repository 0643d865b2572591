import { useRef } from 'react';
import { bridgeErrorMessage, invoke } from '../../lib/bridge';
import { usePopupFit } from '../../lib/popup-window';
import { AlertCard } from '../../shared/AlertCard';
import { ShieldAlertIcon } from '../../ui/icons/shield-alert-icon';

const bounds = { width: 400, minHeight: 300, maxHeight: 600 };

const lines = [
  '本应用会在本地存储站点配置、API Key、Cookie 等敏感信息，请勿将配置文件分享给他人。',
  '数据使用当前设备的机器指纹加密，更换硬件设备后将无法解密原有数据。',
  '建议定期通过「导出配置」功能备份数据，并妥善保管导出文件及密钥。',
];

/** Records that the user has read the notice; the program then hides the window. */
export function acknowledgeSecurityNotice(): Promise<unknown> {
  return invoke('acknowledge_security_notice').catch((error: unknown) => {
    console.error('[SecurityNoticePopup]', '确认数据安全提示失败:', bridgeErrorMessage(error));
  });
}

/** The fixed notice on how the program keeps data. */
export function SecurityNoticePopup() {
  const cardRef = useRef<HTMLDivElement>(null);
  usePopupFit(cardRef, bounds, 'SecurityNoticePopup', []);
  return (
    <AlertCard
      cardRef={cardRef}
      className="max-w-[388px] bg-[linear-gradient(180deg,rgba(255,255,255,0.96),rgba(245,250,255,0.96))]"
      iconTileClass="border-blue-100/70 bg-[linear-gradient(180deg,#eff6ff,#dbeafe)]"
      icon={<ShieldAlertIcon size={16} className="text-blue-400" />}
      eyebrow="Security Notice"
      eyebrowClass="text-blue-400/90"
      title="数据安全提示"
    >
      <ol className="mt-3 space-y-1.5">
        {lines.map((line, index) => (
          <li
            key={index}
            className="flex items-start gap-2 rounded-[18px] border border-gray-200/85 bg-white/[0.78] px-3 py-2"
          >
            <span className="mt-px flex h-4 w-4 shrink-0 items-center justify-center rounded-full bg-blue-50 text-2 font-bold text-blue-400">
              {index + 1}
            </span>
            <span className="text-4 leading-[1.55] text-gray-600">{line}</span>
          </li>
        ))}
      </ol>
      <div className="mt-3 flex justify-end">
        <button
          type="button"
          className="h-8 rounded-xl bg-[linear-gradient(180deg,#60a5fa,#3b82f6)] px-[14px] text-4 font-bold text-white shadow-[0_6px_14px_rgba(59,130,246,0.24)] transition hover:brightness-[1.03]"
          onClick={() => void acknowledgeSecurityNotice()}
        >
          我已知晓
        </button>
      </div>
    </AlertCard>
  );
}
