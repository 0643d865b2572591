import type { FormLayerProps } from '../hooks/useMainPage';

export function StationFormDialog(_props: FormLayerProps) {
  return null;
}
