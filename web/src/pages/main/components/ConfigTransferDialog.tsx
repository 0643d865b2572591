// The prompt of the configuration transfer: a yes/no confirmation, or the six-box entry of the transfer key.
import { useEffect, useRef } from 'react';
import { createPortal } from 'react-dom';
import { defaultButton, useModalDialog } from '../hooks/useModalDialog';
import type { ConfigTransferDialogState } from '../transfer/useConfigTransfer';

interface ConfigTransferDialogProps {
  dialog: ConfigTransferDialogState;
  onChange: (text: string) => void;
  onConfirm: () => void;
  onCancel: () => void;
}

const boxes = [0, 1, 2, 3, 4, 5];

function KeyEntry({ dialog, onChange, onConfirm }: Omit<ConfigTransferDialogProps, 'onCancel'>) {
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), [dialog.title]);
  const value = dialog.keyValue;
  const active = Math.min(value.length, boxes.length - 1);
  return (
    <div className="mt-4">
      <div className="relative" onClick={() => input.current?.focus()}>
        <div className="grid grid-cols-6 gap-2" aria-hidden="true">
          {boxes.map((i) => (
            <div
              key={i}
              data-key-box={i}
              className={`flex h-12 items-center justify-center rounded-xl border text-xl font-extrabold text-gray-900 ${
                i === active
                  ? 'border-amber-500 bg-amber-50 ring-2 ring-amber-200'
                  : i < value.length
                    ? 'border-amber-200 bg-amber-50'
                    : 'border-amber-100 bg-amber-50/40'
              }`}
            >
              {value[i] ?? ''}
            </div>
          ))}
        </div>
        <input
          ref={input}
          value={value}
          maxLength={6}
          autoCapitalize="characters"
          autoCorrect="off"
          autoComplete="off"
          spellCheck={false}
          aria-label={dialog.placeholder || '请输入 6 位密钥'}
          className="absolute inset-0 h-full w-full cursor-text opacity-0"
          onChange={(event) => onChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== 'Enter') return;
            event.preventDefault();
            onConfirm();
          }}
        />
      </div>
      {dialog.hint && <p className="mt-3 text-xs leading-5 text-amber-600">{dialog.hint}</p>}
      {dialog.error && (
        <p className="mt-1 text-xs font-semibold leading-5 text-red-500" role="alert">
          {dialog.error}
        </p>
      )}
    </div>
  );
}

// Drawn into the document body: the views' entrance animations would otherwise confine a fixed layer to them.
export function ConfigTransferDialog({ dialog, onChange, onConfirm, onCancel }: ConfigTransferDialogProps) {
  const dialogProps = useModalDialog<HTMLDivElement>(dialog.title, onCancel);
  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-gray-900/45 p-4">
      <div
        {...dialogProps}
        className="w-full max-w-[20rem] animate-pop-in rounded-2xl border border-amber-200 bg-white p-5 shadow-2xl outline-none"
      >
        <h3 className="text-base font-bold text-gray-900">{dialog.title}</h3>
        <p className="mt-2 whitespace-pre-line text-sm leading-6 text-gray-600">{dialog.message}</p>
        {dialog.mode === 'key' && <KeyEntry dialog={dialog} onChange={onChange} onConfirm={onConfirm} />}
        <div className="mt-5 flex justify-end gap-2">
          <button
            type="button"
            className="rounded-xl border border-gray-200 bg-white px-4 py-2 text-sm font-semibold text-gray-700 hover:bg-gray-50"
            onClick={onCancel}
          >
            {dialog.cancelLabel}
          </button>
          <button
            type="button"
            {...defaultButton}
            className="rounded-xl bg-amber-500 px-4 py-2 text-sm font-semibold text-white hover:bg-amber-600"
            onClick={onConfirm}
          >
            {dialog.confirmLabel}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
