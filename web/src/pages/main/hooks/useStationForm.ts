import { useCallback, useRef, useState } from 'react';
import { bridgeErrorMessage, deepseekPlatformOrigin, invoke } from '../../../lib/bridge';
import {
  createStationDraft,
  derivedStationName,
  detectionClass,
  invalidAddressMessage,
  normalizeStationOrigin,
  type DetectedType,
  type FormTab,
  type StationDraft,
} from '../data/station-form';
import { trimWhiteSpace } from '../data/origin';
import { isRelayKind, kindRules, providerStationType } from '../data/station-kinds';
import type { AppData, Station } from '../data/types';
import type { DataUpdate } from './useAppData';

interface KeptAdd {
  draft: StationDraft;
  tab: FormTab;
  detected: DetectedType;
  unsupported: string;
  refused: boolean;
  detecting: boolean;
}

interface DetectionAnswer {
  stationType?: unknown;
}

export interface StationFormInput {
  setData: (update: DataUpdate) => void;
  onRefreshStation: (id: string) => Promise<unknown>;
}

export function useStationForm({ setData, onRefreshStation }: StationFormInput) {
  const [draft, setDraft] = useState<StationDraft>(createStationDraft);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [showForm, setShowFormState] = useState(false);
  const [formTab, setFormTabState] = useState<FormTab>('relay');
  const [detectingType, setDetectingType] = useState(false);
  const [detectedType, setDetectedType] = useState<DetectedType>('idle');
  const [unsupportedDetectedType, setUnsupportedDetectedType] = useState('');
  const [formSaving, setFormSaving] = useState(false);
  const [formError, setFormError] = useState('');
  // The address field was left holding a text that is no station address: the text stays, with the refusal.
  const [addressRefused, setAddressRefused] = useState(false);

  // A detection answer lands only while it is the newest one of the same form session on the relay tab: a new
  // form, a tab click, closing the form or typing in the address makes it stale.
  const detection = useRef(0);
  const shownForm = {
    draft,
    editingId,
    showForm,
    formTab,
    detectingType,
    detectedType,
    unsupportedDetectedType,
    addressRefused,
  };
  const current = useRef(shownForm);
  current.current = shownForm;
  // A new station typed and closed without saving, for the next "添加中转站": kept until it is saved, for the
  // page's lifetime only.
  const keptAdd = useRef<KeptAdd | null>(null);
  const dropDetection = useCallback(() => {
    detection.current++;
    setDetectingType(false);
  }, []);

  const setShowForm = useCallback(
    (show: boolean) => {
      if (!show) {
        const shown = current.current;
        if (shown.showForm && shown.editingId === null) {
          keptAdd.current = {
            draft: shown.draft,
            tab: shown.formTab,
            detected: shown.detectedType,
            unsupported: shown.unsupportedDetectedType,
            refused: shown.addressRefused,
            // A detection dropped by the closing runs again on the next opening.
            detecting: shown.detectingType,
          };
        }
        dropDetection();
      }
      setShowFormState(show);
    },
    [dropDetection],
  );

  const openWith = useCallback(
    (next: StationDraft, id: string | null, tab: FormTab) => {
      dropDetection();
      setDraft(next);
      setEditingId(id);
      setFormTabState(tab);
      setDetectedType('idle');
      setUnsupportedDetectedType('');
      setFormError('');
      setAddressRefused(false);
      setShowFormState(true);
    },
    [dropDetection],
  );
  const editStation = useCallback(
    (station: Station) =>
      openWith({ ...createStationDraft(), ...station }, station.id, kindRules(station.stationType).family),
    [openWith],
  );
  const resetFormView = useCallback(() => {
    setEditingId(null);
    setShowForm(false);
  }, [setShowForm]);

  const setFormTab = useCallback(
    (tab: FormTab) => {
      dropDetection();
      setFormTabState(tab);
      setDetectedType('idle');
      setAddressRefused(false);
      setDraft((d) =>
        tab === 'relay'
          ? {
              ...d,
              authMode: 'login',
              stationType: '',
              baseUrl: '',
              cookie: '',
              newApiUser: '',
              loginUsername: '',
              loginPassword: '',
            }
          : {
              ...d,
              stationType: providerStationType,
              baseUrl: deepseekPlatformOrigin(),
              authMode: 'login',
              cookie: '',
              newApiUser: '',
              loginUsername: '',
              loginPassword: '',
            },
      );
    },
    [dropDetection],
  );

  /** A keystroke in the address field; `adding` clears the kind until the next detection. */
  const typeAddress = useCallback(
    (text: string, adding: boolean) => {
      if (adding) {
        dropDetection();
        setDetectedType('idle');
      }
      setAddressRefused(false);
      setDraft((d) => ({ ...d, baseUrl: text, stationType: adding ? '' : d.stationType }));
    },
    [dropDetection],
  );

  const detectStationType = useCallback(async (address: string) => {
    const origin = normalizeStationOrigin(address);
    const ticket = ++detection.current;
    if (origin === '') {
      setDetectingType(false);
      setDetectedType('idle');
      setUnsupportedDetectedType('');
      setDraft((d) => ({ ...d, stationType: '' }));
      return;
    }
    setDetectingType(true);
    let answer: DetectionAnswer | null = null;
    try {
      answer = await invoke('detect_station_type', { baseUrl: origin });
    } catch {
      answer = null;
    }
    if (ticket !== detection.current) return;
    const kind = answer === null ? 'unknown' : detectionClass(answer.stationType);
    setDetectedType(kind);
    setUnsupportedDetectedType(kind === 'unsupported' && answer ? String(answer.stationType).trim() : '');
    setDraft((d) => ({
      ...d,
      baseUrl: origin,
      stationType: isRelayKind(kind) ? kind : '',
      ...(isRelayKind(kind) && kindRules(kind).detectionClearsCredentials ? { cookie: '', newApiUser: '' } : {}),
    }));
    setDetectingType(false);
  }, []);

  // Leaving the address field: an address becomes its origin and a blank text empties the field; any other text
  // stays as typed, refused. When adding, the kind of the origin is detected.
  const leaveAddress = useCallback(
    (text: string, adding: boolean) => {
      const origin = normalizeStationOrigin(text);
      const refused = origin === '' && trimWhiteSpace(text) !== '';
      setAddressRefused(refused);
      setDraft((d) => ({ ...d, baseUrl: refused ? text : origin }));
      if (adding) void detectStationType(origin);
    },
    [detectStationType],
  );

  const addStation = useCallback(() => {
    const kept = keptAdd.current;
    if (kept === null) {
      openWith(createStationDraft(), null, 'relay');
      return;
    }
    openWith(kept.draft, null, kept.tab);
    setDetectedType(kept.detected);
    setUnsupportedDetectedType(kept.unsupported);
    setAddressRefused(kept.refused);
    if (kept.detecting) void detectStationType(kept.draft.baseUrl);
  }, [openWith, detectStationType]);

  const saveStation = useCallback(async () => {
    const { draft: saved, editingId: editing } = current.current;
    const { stationType } = saved;
    // Saving waits for a kind (saveDisabled); a draft without one is never sent.
    if (stationType === '') return;
    setFormError('');
    setFormSaving(true);
    try {
      let answer: AppData;
      try {
        const origin = normalizeStationOrigin(saved.baseUrl);
        if (origin === '') throw invalidAddressMessage;
        const station = { ...saved, stationType, baseUrl: origin, name: derivedStationName(saved, origin) };
        answer = await invoke(editing !== null ? 'update_station' : 'add_station', { station });
      } catch (error) {
        setFormError(bridgeErrorMessage(error));
        return;
      }
      setData(answer);
      setShowForm(false);
      if (editing === null) keptAdd.current = null;
      setEditingId(null);
      setDraft(createStationDraft());
      const refreshId = editing ?? answer.stations[answer.stations.length - 1]?.id;
      if (refreshId === undefined) return;
      try {
        await onRefreshStation(refreshId);
      } catch (error) {
        setFormError(bridgeErrorMessage(error));
      }
    } finally {
      setFormSaving(false);
    }
  }, [setData, setShowForm, onRefreshStation]);

  return {
    draft,
    setDraft,
    editingId,
    showForm,
    setShowForm,
    formTab,
    setFormTab,
    detectingType,
    detectedType,
    unsupportedDetectedType,
    formSaving,
    formError,
    addressRefused,
    detectStationType,
    typeAddress,
    leaveAddress,
    saveStation,
    addStation,
    editStation,
    resetFormView,
  };
}

export type StationFormState = ReturnType<typeof useStationForm>;
