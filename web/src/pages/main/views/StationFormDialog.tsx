import { useEffect, useId, useRef, type ReactNode } from 'react';
import { stationTypeLabel } from '../data/format';
import { invalidAddressMessage, saveDisabled, saveLabel, submitsForm, type DetectedType } from '../data/station-form';
import { isRelayKind, kindRules, providerStationType } from '../data/station-kinds';
import { CrossIcon } from '../../../ui/icons/alert-icons';
import { SegmentedControl } from '../../../ui/SegmentedControl';
import { useFormControls, useFormState } from '../state/form';
import { useModalDialog } from '../hooks/useModalDialog';

// A detected kind shows its own label.
const badge: Record<DetectedType, { text?: string; className: string }> = {
  idle: { text: '--', className: 'border-gray-200 bg-white text-gray-500' },
  newapi: { className: 'border-emerald-200 bg-emerald-50 text-emerald-600' },
  sub2api: { className: 'border-primary-200 bg-primary-50 text-primary-600' },
  unsupported: { text: '暂不支持', className: 'border-amber-200 bg-amber-50 text-amber-600' },
  unknown: { text: '未知', className: 'border-red-200 bg-red-50 text-red-600' },
};
const runningBadge = { text: '识别中...', className: 'border-gray-200 bg-white text-gray-500' };

const inputClass =
  'w-full rounded-xl border border-gray-200 px-3 py-2 text-6 outline-none focus:border-primary-500 focus:ring-2 focus:ring-primary-500/20';

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="block">
      <span className="mb-1 block text-4 font-bold text-gray-500">{label}</span>
      {children}
    </label>
  );
}

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex items-center justify-between text-5">
      <span className="font-bold text-gray-500">{label}</span>
      {children}
    </div>
  );
}

function Pill({ text, className }: { text: string; className: string }) {
  return <span className={`rounded-full border px-2.5 py-0.5 text-4 font-semibold ${className}`}>{text}</span>;
}

export function StationFormDialog() {
  return useFormState().showForm ? <StationForm /> : null;
}

// Mounted while the form is open: opening moves the focus in, closing gives it back.
function StationForm() {
  const { draft, editingId, formTab, detectingType, detectedType, ...form } = useFormState();
  const { setDraft, setFormTab, typeAddress, leaveAddress, saveStation, setShowForm } = useFormControls();
  const close = () => setShowForm(false);
  // The backdrop closes the form only for a click that began on it too: a text selection dragged out of a field
  // ends there as well.
  const pressedBackdrop = useRef(false);
  const refusalId = useId();
  const editing = editingId !== null;
  const title = editing ? '编辑中转站' : '添加中转站';
  const dialogProps = useModalDialog<HTMLDivElement>(title, close);
  const relay = formTab === 'relay';
  const rules = kindRules(draft.stationType);
  const showCredentials = editing || !relay || isRelayKind(detectedType);
  const login = draft.authMode === 'login';
  const { text = stationTypeLabel(detectedType), className } = badge[detectedType];
  const shownBadge = detectingType ? runningBadge : { text, className };
  const disabled = saveDisabled(draft, form.formSaving);

  // Tab out of the address goes on to the fields after it; when the detection then shows the sign-in fields
  // before those, the focus moves back to the first of them, unless it has gone on again meanwhile.
  const credentials = useRef<HTMLDivElement>(null);
  const tabbedTo = useRef<Element | null>(null);
  useEffect(() => {
    const passed = tabbedTo.current;
    tabbedTo.current = null;
    const section = credentials.current;
    if (!section || !passed || document.activeElement !== passed) return;
    if (section.compareDocumentPosition(passed) & Node.DOCUMENT_POSITION_FOLLOWING)
      section.querySelector<HTMLElement>('input, textarea')?.focus();
  }, [showCredentials]);

  return (
    <div
      className="animate-fade-up fixed inset-0 z-50 flex items-center justify-center bg-black/20 p-4 backdrop-blur-sm"
      onPointerDown={(event) => {
        pressedBackdrop.current = event.target === event.currentTarget;
      }}
      onClick={(event) => {
        if (pressedBackdrop.current && event.target === event.currentTarget) close();
      }}
    >
      <div
        {...dialogProps}
        // Enter in a field presses the save button, when it can be pressed.
        onKeyDown={(event) => {
          const { key, shiftKey, altKey, ctrlKey, metaKey } = event;
          const { tagName } = event.target as HTMLElement;
          const { isComposing } = event.nativeEvent;
          if (disabled || !submitsForm({ key, tagName, shiftKey, altKey, ctrlKey, metaKey, isComposing })) return;
          event.preventDefault();
          void saveStation();
        }}
        className="glass-scrollbar animate-pop-in stagger-children relative max-h-full w-full max-w-[360px] space-y-3 overflow-y-auto rounded-2xl bg-white p-5 shadow-2xl outline-none"
      >
        <div className="flex items-center justify-between">
          <h2 className="text-9 font-extrabold text-gray-900">{title}</h2>
          <button
            type="button"
            aria-label="关闭"
            onClick={close}
            className="interactive-bounce flex h-7 w-7 items-center justify-center rounded-lg text-gray-400 hover:bg-gray-100"
          >
            <CrossIcon size={14} />
          </button>
        </div>

        {!editing && (
          <SegmentedControl
            options={[
              { label: '中转站', selected: relay, onClick: () => setFormTab('relay') },
              { label: '服务商', selected: !relay, onClick: () => setFormTab('provider') },
            ]}
          />
        )}
        {editing && (
          <Row label="站点类型">
            <Pill text={stationTypeLabel(draft.stationType)} className="border-gray-200 bg-gray-50 text-gray-600" />
          </Row>
        )}

        {(editing || relay) && (
          <div>
            <Field label="地址 URL">
              <input
                type="text"
                value={draft.baseUrl}
                onChange={(event) => typeAddress(event.target.value, !editing)}
                onBlur={(event) => {
                  tabbedTo.current = event.relatedTarget;
                  leaveAddress(event.target.value, !editing);
                }}
                aria-invalid={form.addressRefused}
                aria-describedby={form.addressRefused ? refusalId : undefined}
                className={inputClass}
              />
            </Field>
            {form.addressRefused && (
              <p id={refusalId} role="alert" className="mt-1 text-4 text-red-600">
                {invalidAddressMessage}
              </p>
            )}
          </div>
        )}

        {!editing && relay && (
          <>
            <Row label="识别结果">
              <Pill text={shownBadge.text} className={shownBadge.className} />
            </Row>
            {detectedType === 'idle' && !detectingType && !form.addressRefused && draft.baseUrl.trim() !== '' && (
              <div className="rounded-xl bg-primary-50 px-3 py-2 text-4 text-primary-600">
                输入地址后会自动识别站点类型；识别成功后才会显示登录/凭证填写项。
              </div>
            )}
            {detectedType === 'unsupported' && (
              <div className="rounded-xl border border-amber-200 bg-amber-50 px-3 py-2 text-4 text-amber-700">
                已识别到站点类型「{form.unsupportedDetectedType}」，但当前客户端暂不支持该类型，请升级客户端。
              </div>
            )}
            {detectedType === 'unknown' && (
              <div className="rounded-xl border border-red-200 bg-red-50 px-3 py-2 text-4 text-red-600">
                无法识别站点类型，请确认输入的是 NewAPI 或 Sub2API 的控制台域名（只填到域名即可）。
              </div>
            )}
          </>
        )}
        {!editing && !relay && (
          <Row label="服务商">
            <Pill
              text={stationTypeLabel(providerStationType)}
              className="border-primary-200 bg-primary-50 text-primary-600"
            />
          </Row>
        )}

        {showCredentials && (
          <div ref={credentials} className="space-y-3">
            <SegmentedControl
              options={[
                {
                  label: '账号密码',
                  selected: login,
                  onClick: () => setDraft((d) => ({ ...d, authMode: 'login' })),
                },
                {
                  label: rules.manualTabLabel,
                  selected: !login,
                  onClick: () => setDraft((d) => ({ ...d, authMode: 'manual' })),
                },
              ]}
            />
            {login ? (
              <>
                <Field label={rules.usernameLabel}>
                  <input
                    type="text"
                    value={draft.loginUsername}
                    onChange={(event) => setDraft((d) => ({ ...d, loginUsername: event.target.value }))}
                    className={inputClass}
                  />
                </Field>
                <Field label="登录密码">
                  <input
                    type="password"
                    value={draft.loginPassword}
                    onChange={(event) => setDraft((d) => ({ ...d, loginPassword: event.target.value }))}
                    className={inputClass}
                  />
                </Field>
                <div className="text-4 text-primary-500">{rules.loginHint}</div>
              </>
            ) : (
              <>
                {rules.needsUserId && (
                  <Field label="new-api-user">
                    <input
                      type="text"
                      value={draft.newApiUser}
                      onChange={(event) => setDraft((d) => ({ ...d, newApiUser: event.target.value }))}
                      className={inputClass}
                    />
                  </Field>
                )}
                <Field label={rules.credentialLabel}>
                  <textarea
                    rows={4}
                    value={draft.cookie}
                    onChange={(event) => setDraft((d) => ({ ...d, cookie: event.target.value }))}
                    className={`${inputClass} resize-y`}
                  />
                </Field>
              </>
            )}
          </div>
        )}

        <div className="grid grid-cols-2 gap-2">
          <Field label="低余额阈值">
            <input
              type="number"
              value={draft.lowBalanceThreshold}
              onChange={(event) => setDraft((d) => ({ ...d, lowBalanceThreshold: numberOf(event.target) }))}
              className={inputClass}
            />
          </Field>
          <Field label="变动阈值">
            <input
              type="number"
              value={draft.changeThreshold}
              onChange={(event) => setDraft((d) => ({ ...d, changeThreshold: numberOf(event.target) }))}
              className={inputClass}
            />
          </Field>
        </div>

        {form.formError !== '' && (
          <div className="whitespace-pre-wrap rounded-xl border border-red-200 bg-red-50 px-3 py-2 text-5 text-red-600">
            {form.formError}
          </div>
        )}

        <button
          type="button"
          disabled={disabled}
          onClick={() => void saveStation()}
          className="interactive-bounce w-full rounded-xl bg-primary-500 py-2.5 text-7 font-bold text-white disabled:opacity-40"
        >
          {saveLabel(draft, form.formSaving)}
        </button>
      </div>
    </div>
  );
}

// An emptied number input stores 0.
function numberOf(input: HTMLInputElement): number {
  const value = input.valueAsNumber;
  return Number.isFinite(value) ? value : 0;
}
