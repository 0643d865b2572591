// An on/off switch: a pill track with a sliding knob over a hidden checkbox that keeps the focus.

interface SwitchProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  label: string;
  // Inside a row that is itself the label, the switch is a plain box.
  inLabel?: boolean;
}

export function Switch({ checked, onChange, label, inLabel = false }: SwitchProps) {
  const Box = inLabel ? 'span' : 'label';
  return (
    <Box className="relative inline-flex h-6 w-10 shrink-0 cursor-pointer items-center">
      <input
        type="checkbox"
        className="peer sr-only"
        checked={checked}
        aria-label={label}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span className="absolute inset-0 rounded-full bg-gray-300 transition-colors duration-200 peer-checked:bg-primary-500 peer-focus-visible:ring-2 peer-focus-visible:ring-primary-300 peer-focus-visible:ring-offset-2" />
      <span className="absolute left-1 top-1 h-4 w-4 rounded-full bg-white shadow transition-transform duration-200 peer-checked:translate-x-4" />
    </Box>
  );
}
